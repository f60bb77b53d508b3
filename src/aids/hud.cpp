/*
 * Draws a texture on a quad that fills a rectangle of the screen. The camera, the GPU program and
 * the quad are made on the first draw and kept for later ones, whichever texture is drawn. The
 * overload without a texture argument draws the one that init_texture loaded. Cleanup lets go of
 * all of them, after which a new draw builds its helpers again but the texture has to be loaded
 * anew.
 */
#include <omrin/aids/hud.h>

#include "aids/built_in_programs.h"
#include "aids/held_resource.h"

#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/flat_shapes.h>

#include <utility>

namespace omrin::aux {
namespace {

// Reads gl_Vertex and gl_MultiTexCoord0, the fixed attributes of old GL, which is why render puts
// the quad in its GL 2 vertex array state below major version 3.
constexpr const char* vertex_120 = "#version 120\n"
                                   "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_Position = omrin_ModelViewProjectionMatrix * gl_Vertex;\n"
                                   "  gl_TexCoord[0] = gl_MultiTexCoord0; \n"
                                   "}";

// Negating v turns the image over: under repeat wrapping, v = 0.25 becomes -0.25 and samples at
// 0.75. The 150 shader does the same, so the two have to change together.
constexpr const char* pixel_120 = "#version 120\n"
                                  "uniform sampler2D tex0;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  vec2 uv = gl_TexCoord[0].xy; \n"
                                  "  uv.y *= -1.0; \n"
                                  "  gl_FragColor = texture2D(tex0, uv); \n"
                                  "}";

constexpr const char* vertex_150 = "#version 150\n"
                                   "in vec4 omrin_Position;\n"
                                   "in vec4 omrin_TexCoord0;\n"
                                   "out vec4 Vertex_UV;\n"
                                   "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
                                   "  Vertex_UV = omrin_TexCoord0;\n"
                                   "}";

constexpr const char* pixel_150 = "#version 150\n"
                                  "uniform sampler2D tex0;\n"
                                  "in vec4 Vertex_UV;\n"
                                  "out vec4 Out_Color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  vec2 uv = Vertex_UV.xy; \n"
                                  "  uv.y *= -1.0; \n"
                                  "  Out_Color = texture(tex0, uv); \n"
                                  "}";

// The last text is the sampler's name and has to match the uniform in both pixel shaders.
constexpr BuiltInProgramTexts texts = {
    {vertex_120, pixel_120},
    {vertex_150, pixel_150},
    [](const char* messages) {
        LogMgr::get().tracef_error("- omrin_hud_tex_ortho_proj_XXXX GPU program error: %s", messages);
    },
    "- omrin_hud_tex_ortho_proj_XXXX GPU program has erros",
    "- unable to create the GPU program omrin_hud_tex_ortho_proj_XXXX.",
    "tex0",
};

// The numbers start at 0, so a renderer that writes nothing counts as older than 3.
int major_version(Renderer* renderer) {
    int major = 0, minor = 0;
    renderer->get_gl_version_numbers(&major, &minor);
    return major;
}

} // namespace

Hud::Hud() = default;

bool Hud::init_texture(Renderer* renderer, const char* file) {
    if (!renderer || !file) return false;
    TextureMgr& manager = TextureMgr::get();
    // The old texture goes before the new one is loaded, so after a failed load or upload the aid
    // holds no texture.
    release_held(manager, texture_, renderer);
    Texture* texture = manager.create_texture_2d_from_file(file, false, PF_RGB_U8);
    if (!texture) {
        LogMgr::get().tracef_error("- Unable to load texture (%s).", file);
        return false;
    }
    if (!manager.upload_to_renderer(renderer, texture, 0)) {
        LogMgr::get().tracef_error("- Unable to upload texture (%s) to renderer.", file);
        // The aid has taken no reference yet, so the manager's is the one to give back here.
        manager.release_texture(renderer, texture, nullptr);
        return false;
    }
    // A reference of our own, so that the texture outlives the manager's stop until cleanup.
    texture->add_ref();
    texture_ = texture;
    return true;
}

void Hud::render(Renderer* renderer, Texture* texture, int x, int y, int w, int h, bool blending,
                 RENDERER_BLEND_FACTOR source, RENDERER_BLEND_FACTOR destination) {
    if (!renderer || !texture) return;
    const int major = major_version(renderer);
    // Made once; the projection spans -1 to 1 both ways, which the 2 by 2 quad below fills
    // exactly, whatever the size of the rectangle.
    if (!camera_) {
        camera_ = new Camera;
        camera_->add_ref();
        camera_->set_viewport(x, y, w, h);
        camera_->build_projection_ortho(-1, 1, 1, -1, 1, -1, true);
        camera_->set_view_params(vec4(0, 0, 1, 0), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0), true);
    }
    if (!program_) {
        const BuiltInProgram built = build_program(renderer, texts, nullptr);
        // Leaves before any render state is touched; program_ stays null, so the next draw tries
        // the build again.
        if (built.failed) return;
        program_ = built.program;
    }
    if (!quad_) {
        quad_ = new MeshQuad;
        quad_->add_ref();
        // This is a copy, so it has to be set back, and before build(), which lays out the
        // vertices by it.
        MeshDataVertexAttribsAllocParams params = quad_->get_vertex_alloc_params();
        params.separate_arrays = false;
        quad_->set_vertex_alloc_params(params);
        quad_->set_build_params(2, 2);
        quad_->build(nullptr);
        quad_->set_use_gl2_vertex_array_state(major < 3, nullptr);
        quad_->set_use_fixed_mvp_matrices_state(major < 3, nullptr);
    }
    int saved[4] = {};
    // Binding the camera replaces the viewport, so the caller's is read first and put back at the
    // end.
    renderer->get_viewport(&saved[0], &saved[1], &saved[2], &saved[3]);
    renderer->rasterizer_set_cull_face_state(false);
    renderer->rasterizer_set_cull_face(0);
    renderer->rasterizer_set_polygon_mode(2, 2);
    renderer->rasterizer_apply_state();
    renderer->set_depth_test_state(false);
    renderer->set_blending_state(blending);
    if (blending) renderer->set_blending_factors(source, destination);
    if (camera_ && program_ && quad_) {
        renderer->set_scissor_test_state(true);
        // The camera outlives the call while the rectangle may differ from the last one, so it is
        // set on every draw.
        camera_->set_viewport(x, y, w, h);
        camera_->bind(renderer, true, true, true, true, false);
        program_->activate(renderer);
        texture->bind(renderer, 0);
        quad_->render(renderer, nullptr);
        renderer->set_scissor_test_state(false);
    }
    // Blending ends up off and the depth test on, whatever they were before the call; the viewport
    // alone is restored from saved values.
    renderer->set_blending_state(false);
    renderer->set_depth_test_state(true);
    renderer->set_viewport(saved[0], saved[1], saved[2], saved[3]);
}

// With no texture loaded, texture_ is null and the other overload returns at once.
void Hud::render(Renderer* renderer, int x, int y, int w, int h, bool blending, RENDERER_BLEND_FACTOR source,
                 RENDERER_BLEND_FACTOR destination) {
    render(renderer, texture_, x, y, w, h, blending, source, destination);
}

void Hud::cleanup(Renderer* renderer) {
    release_held(GpuProgramMgr::get(), program_, renderer);
    release_held(TextureMgr::get(), texture_, renderer);
    // The quad and the camera belong to no manager, so the aid's own reference is all there is to
    // release. Clearing the pointers lets cleanup run twice.
    if (quad_) std::exchange(quad_, nullptr)->release(renderer);
    if (camera_) std::exchange(camera_, nullptr)->release(renderer);
}

} // namespace omrin::aux
