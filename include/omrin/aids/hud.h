/// \file
/// A texture drawn on a rectangle of the window, over whatever the frame holds.
#pragma once

#include <omrin/renderer/types.h>

namespace omrin {

class Camera;
class GpuProgram;
class MeshQuad;
class Renderer;
class Texture;

namespace aux {

/// Draws a texture on a window rectangle with an orthographic camera, a 2 x 2 quad and a program of its
/// own (GLSL 1.20 on an OpenGL 2 context, else 1.50), all made at the first draw. Call `cleanup` before
/// deleting it.
///
/// An image file is shown upside down: its top row at the bottom of the rectangle. A draw leaves behind:
/// culling off, both faces filled, blending off, the depth test on, the viewport as it was, and the HUD's
/// program bound.
class OMRIN_API Hud {
public:
    Hud();
    ~Hud() = default;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    /// Loads an image file as the HUD's own RGB texture, replacing the one held. False, logged, for a file
    /// that cannot be read or uploaded; false for null arguments.
    bool init_texture(Renderer* renderer, const char* file);
    Texture* get_texture() const { return texture_; }

    /// Draws `texture` in (x, y, w, h), pixels from the bottom left of the window, blending with the factors
    /// given when `blending` is on. Does nothing at all without a renderer or a texture.
    void render(Renderer* renderer, Texture* texture, int x, int y, int w, int h, bool blending,
                RENDERER_BLEND_FACTOR source, RENDERER_BLEND_FACTOR destination);
    /// The same with the HUD's own texture.
    void render(Renderer* renderer, int x, int y, int w, int h, bool blending, RENDERER_BLEND_FACTOR source,
                RENDERER_BLEND_FACTOR destination);

    /// Gives back the program, the texture, the quad and the camera. Safe after the managers have stopped.
    void cleanup(Renderer* renderer);

private:
    Camera* camera_ = nullptr;
    GpuProgram* program_ = nullptr;
    MeshQuad* quad_ = nullptr;
    Texture* texture_ = nullptr;
};

} // namespace aux
} // namespace omrin
