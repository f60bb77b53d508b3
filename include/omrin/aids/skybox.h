/// \file
/// A cube-map background.
#pragma once

#include <omrin/renderer/pixel_format.h>
#include <omrin/scene/object.h>

namespace omrin {

class GpuProgram;
class MeshQuad;
class Texture;

/// A quad over the whole window whose pixels look the cube map up along the view direction through them, so
/// that the background turns with the camera and never moves with it. Draw it first, with the depth test
/// off or its writes masked. The cube map's x is mirrored, so that a right-handed world sees the faces the
/// right way round: looking along +X shows the -X face, and the others show their own.
///
/// The program is built at the first draw, GLSL 1.20 while the object's GL2 vertex-array state is on (as on
/// an OpenGL 2 context) and GLSL 1.50 otherwise, unless one is given. Release it through `Node::release` with
/// the renderer; that is safe before or after the managers have stopped.
class OMRIN_API Skybox : public Object {
public:
    Skybox();
    ~Skybox() override;

    /// The six images in the order of `CUBEMAP_FACE`: +X, -X, +Y, -Y, +Z, -Z, replacing the cube map held.
    /// False when an image cannot be read, which keeps the cube map held, or when the upload fails (the new
    /// cube map is then held all the same).
    bool load_all_faces_from_files(Renderer* renderer, const char* const files[6], PIXEL_FORMAT format);
    bool load_all_faces_from_files(Renderer* renderer, const char* positive_x, const char* negative_x,
                                   const char* positive_y, const char* negative_y, const char* positive_z,
                                   const char* negative_z, PIXEL_FORMAT format);

    /// Draws with `program`, which the sky box holds a reference on; null builds the built-in one again.
    void set_cubemap_gpu_program(GpuProgram* program);
    Texture* get_cubemap() const { return cubemap_; }
    GpuProgram* get_cubemap_gpu_program() const { return program_; }

    /// The quad's size in clip units: 800 by 600 at first, which covers the window whatever its shape.
    void resize(float width, float height);

    /// The quad's.
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;

protected:
    /// Gives back the quad, the cube map and the program.
    bool _cleanup(Renderer* renderer) override;
    /// Nothing of its own before the cube map is loaded.
    void _render(Renderer* renderer) override;

private:
    MeshQuad* quad_ = nullptr;
    Texture* cubemap_ = nullptr;
    GpuProgram* program_ = nullptr;
};

} // namespace omrin
