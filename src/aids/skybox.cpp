/*
 * Draws a cube map as the sky behind a scene. The quad's vertices go to clip space as they are,
 * the vertex shader turns each one back into a view direction, and the pixel shader looks the cube
 * map up along it. The node holds a reference to its quad, cube map and program: the quad comes
 * from the constructor, the cube map from load_all_faces_from_files, the program from the host or
 * from the first _render. Until a cube map is loaded, _render leaves the sky out. _cleanup gives
 * the three back.
 */
#include <omrin/aids/skybox.h>

#include "aids/held_resource.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/geometry/flat_shapes.h>

#include <utility>

namespace omrin {
namespace {

// GLSL 1.20 has no inverse(): the vertex text brings its own, by cofactors.
constexpr const char* vertex_120 =
    "#version 120\n"
    "uniform mat4 omrin_ModelViewMatrix;\n"
    "uniform mat4 omrin_ProjectionMatrix;\n"
    "mat4 inverse(mat4 m)\n"
    "{\n"
    "  float a00 = m[0][0], a01 = m[0][1], a02 = m[0][2], a03 = m[0][3];\n"
    "  float a10 = m[1][0], a11 = m[1][1], a12 = m[1][2], a13 = m[1][3];\n"
    "  float a20 = m[2][0], a21 = m[2][1], a22 = m[2][2], a23 = m[2][3];\n"
    "  float a30 = m[3][0], a31 = m[3][1], a32 = m[3][2], a33 = m[3][3];\n"
    "  float b00 = a00 * a11 - a01 * a10, b01 = a00 * a12 - a02 * a10;\n"
    "  float b02 = a00 * a13 - a03 * a10, b03 = a01 * a12 - a02 * a11;\n"
    "  float b04 = a01 * a13 - a03 * a11, b05 = a02 * a13 - a03 * a12;\n"
    "  float b06 = a20 * a31 - a21 * a30, b07 = a20 * a32 - a22 * a30;\n"
    "  float b08 = a20 * a33 - a23 * a30, b09 = a21 * a32 - a22 * a31;\n"
    "  float b10 = a21 * a33 - a23 * a31, b11 = a22 * a33 - a23 * a32;\n"
    "  float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;\n"
    "  return mat4(a11 * b11 - a12 * b10 + a13 * b09, a02 * b10 - a01 * b11 - a03 * b09,\n"
    "              a31 * b05 - a32 * b04 + a33 * b03, a22 * b04 - a21 * b05 - a23 * b03,\n"
    "              a12 * b08 - a10 * b11 - a13 * b07, a00 * b11 - a02 * b08 + a03 * b07,\n"
    "              a32 * b02 - a30 * b05 - a33 * b01, a20 * b05 - a22 * b02 + a23 * b01,\n"
    "              a10 * b10 - a11 * b08 + a13 * b06, a01 * b08 - a00 * b10 - a03 * b06,\n"
    "              a30 * b04 - a31 * b02 + a33 * b00, a21 * b02 - a20 * b04 - a23 * b00,\n"
    "              a11 * b07 - a10 * b09 - a12 * b06, a00 * b09 - a01 * b07 + a02 * b06,\n"
    "              a31 * b01 - a30 * b03 - a32 * b00, a20 * b03 - a21 * b01 + a22 * b00) / det;\n"
    "}\n"
    "void main() \n"
    "{\n"
    "  mat4 r = omrin_ModelViewMatrix;\n"
    "  r[3][0] = 0.0;\n"
    "  r[3][1] = 0.0;\n"
    "  r[3][2] = 0.0;\n"
    "  vec4 v = inverse(r) * inverse(omrin_ProjectionMatrix) * gl_Vertex;\n"
    "  gl_TexCoord[0] = v;\n"
    "  gl_Position = gl_Vertex;\n"
    "}";

// Cube map faces follow a left-handed layout while the view directions are right-handed, so x is
// negated; otherwise the sky would appear mirrored. The direction (1, 1, -1) is looked up along
// (-1, 1, -1).
constexpr const char* pixel_120 = "#version 120\n"
                                  "uniform samplerCube cubemap;\n"
                                  "void main() \n"
                                  "{\n"
                                  "vec3 uv = gl_TexCoord[0].xyz;\n"
                                  "uv.x *= -1.0;\n"
                                  "  gl_FragColor = textureCube(cubemap, normalize(uv.xyz)); \n"
                                  "}";

// Column 3 holds the translation: with it zeroed, moving the camera leaves the sky in place and
// only turning shows. Under a symmetric 90 degree projection with aspect 1 and no turn, the clip
// corner (1, 1, z, 1) becomes the direction (1, 1, -1), whatever z is.
constexpr const char* vertex_150 =
    "#version 150\n"
    "in vec4 omrin_Position;\n"
    "out vec4 Vertex_UV;\n"
    "uniform mat4 omrin_ModelViewMatrix;\n"
    "uniform mat4 omrin_ProjectionMatrix;\n"
    "void main() \n"
    "{\n"
    "  mat4 r = omrin_ModelViewMatrix;\n"
    "  r[3][0] = 0.0;\n"
    "  r[3][1] = 0.0;\n"
    "  r[3][2] = 0.0;\n"
    "  vec4 v = inverse(r) * inverse(omrin_ProjectionMatrix) * omrin_Position;\n"
    "  Vertex_UV = v;\n"
    "  gl_Position = omrin_Position;\n"
    "}";

constexpr const char* pixel_150 = "#version 150\n"
                                  "in vec4 Vertex_UV;\n"
                                  "out vec4 Out_Color;\n"
                                  "uniform samplerCube cubemap;\n"
                                  "void main() \n"
                                  "{\n"
                                  "vec3 uv = Vertex_UV.xyz;\n"
                                  "uv.x *= -1.0;\n"
                                  "  Out_Color = texture(cubemap, normalize(uv.xyz)); \n"
                                  "}";

} // namespace

// The reference taken here is the node's own, given back by _cleanup or else by the destructor.
// The size of 800 by 600 holds until resize is called.
Skybox::Skybox() {
    set_type(NODE_TYPE_SKYBOX);
    quad_ = new MeshQuad;
    quad_->set_build_params(800, 600);
    quad_->build(nullptr);
    quad_->add_ref();
}

Skybox::~Skybox() {
    if (quad_) quad_->release(nullptr);
}

// When the faces cannot be read, the old cube map stays and the result is false. False from the
// upload is different: by then the old cube map has been released and the new one is held.
bool Skybox::load_all_faces_from_files(Renderer* renderer, const char* const files[6], PIXEL_FORMAT format) {
    if (!files) return false;
    TextureMgr& manager = TextureMgr::get();
    // The sky stays as it is until the new faces have been read.
    Texture* cubemap = manager.create_texture_cube_from_files(files, false);
    if (!cubemap) return false;
    release_held(manager, cubemap_, renderer);
    cubemap->add_ref();
    cubemap_ = cubemap;
    cubemap->gen_mipmaps(false);
    cubemap->update_pixel_format(format);
    return manager.upload_to_renderer(renderer, cubemap, 0);
}

bool Skybox::load_all_faces_from_files(Renderer* renderer, const char* positive_x, const char* negative_x,
                                       const char* positive_y, const char* negative_y, const char* positive_z,
                                       const char* negative_z, PIXEL_FORMAT format) {
    // OpenGL numbers the faces in this order, from positive x as 0 to negative z as 5.
    const char* const files[6] = {positive_x, negative_x, positive_y, negative_y, positive_z, negative_z};
    return load_all_faces_from_files(renderer, files, format);
}

// After null, the next _render builds the built-in program. A host's program must read the cube
// map from texture unit 0, where _render binds it; the sampler uniform is set for the built-in
// program alone.
void Skybox::set_cubemap_gpu_program(GpuProgram* program) {
    // Reference the new program first: it may be the one we already hold.
    if (program) program->add_ref();
    if (program_) program_->release(nullptr);
    program_ = program;
}

// The shaders take the quad's vertices as clip positions, so with w at 1 the sky fills the view
// once they reach past -1 and 1 on both axes.
void Skybox::resize(float width, float height) {
    if (quad_) quad_->update_params(width, height);
}

// This and the three calls below pass on the bare quad; binding the cube map and program is left
// to _render.
void Skybox::render_geometry(Renderer* renderer) {
    if (quad_) quad_->render_geometry(renderer);
}

void Skybox::render_geometry_prepare(Renderer* renderer) {
    if (quad_) quad_->render_geometry_prepare(renderer);
}

void Skybox::render_geometry_draw(Renderer* renderer) {
    if (quad_) quad_->render_geometry_draw(renderer);
}

void Skybox::render_geometry_finish(Renderer* renderer) {
    if (quad_) quad_->render_geometry_finish(renderer);
}

void Skybox::_render(Renderer* renderer) {
    if (renderer && cubemap_ && quad_) {
        // A failed build leaves program_ null, so the next frame tries again.
        if (!program_) {
            const bool gl2 = get_use_gl2_vertex_array_state();
            // The GLSL 1.20 pair reads gl_Vertex and the 1.50 pair the generic omrin_Position, so
            // the choice has to match how the vertices are fed.
            GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_shaders(
                renderer, gl2 ? vertex_120 : vertex_150, gl2 ? pixel_120 : pixel_150, nullptr, nullptr,
                nullptr, nullptr, gl2 ? "omrin_skybox_gl2_prog" : "omrin_skybox_gl3_prog");
            if (program) {
                program->add_ref();
                program_ = program;
                program->bind(renderer);
                // A uniform's value stays with its program, so setting it once, right after the
                // bind, is enough.
                program->set_uniform_1i(renderer, "cubemap", 0);
            }
        } else {
            program_->bind(renderer);
        }
        // Asked anew of the program now in use, because a host's program may take either kind of
        // vertex input. With no current program the fixed arrays are taken.
        bool gl2 = true;
        GpuProgramData* current = renderer->gpu_program_get_current();
        if (current) {
            gl2 = !current->get_use_generic_vertex_attribs_state();
            set_opengl_2_3_rendering_states(gl2, nullptr);
        }
        bind_gpu_program_uniforms(renderer, current, gl2);
        cubemap_->bind(renderer, 0);
        quad_->render(renderer, nullptr);
    }
    Object::_render(renderer);
}

bool Skybox::_cleanup(Renderer* renderer) {
    // The pointer is cleared as it is released, so the destructor does not release the quad again
    // and a later _render goes straight to the base class.
    if (quad_) std::exchange(quad_, nullptr)->release(renderer);
    release_held(TextureMgr::get(), cubemap_, renderer);
    // A program that the host gave may not be the manager's: the manager gives back only what it lists.
    release_held(GpuProgramMgr::get(), program_, renderer);
    return Object::_cleanup(renderer);
}

} // namespace omrin
