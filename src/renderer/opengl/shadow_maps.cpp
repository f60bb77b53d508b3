// Shadow maps: the depth pass, the pass that compares with it, and the depth comparison of a target's
// texture.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/renderer/render_target.h>

namespace omrin {
namespace {

/// From [-1, 1] to [0, 1] on each axis: the step from the light's clip space into the shadow map.
constexpr mat4 shadow_bias = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

/// Binds the target's depth texture on the active unit, and gives what was bound there before.
GLuint bind_depth_texture(RenderTarget& target) {
    const auto previous = static_cast<GLuint>(get_gl_integer(GL_TEXTURE_BINDING_2D));
    const GLuint depth = target.get_depth_texture_id();
    if (depth != previous) glBindTexture(GL_TEXTURE_2D, depth);
    return previous;
}

void restore_binding(RenderTarget& target, GLuint previous) {
    if (target.get_depth_texture_id() != previous) glBindTexture(GL_TEXTURE_2D, previous);
}

} // namespace

void RendererOpenGL::shadow_map_bind(RenderTarget* target, int texture_unit, const mat4* light_projection,
                                     const mat4* light_view, GpuProgramData* program) {
    if (!gl_.ready()) return;
    // The pass that follows draws only where the depth laid down before matches.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    if (!target) return;

    mat4 view_inverse = state_cache_.view_matrix;
    view_inverse.inverse();
    mat4 texture_matrix = shadow_bias;
    if (light_projection) texture_matrix = texture_matrix.concat(*light_projection);
    if (light_view) texture_matrix = texture_matrix.concat(*light_view);
    texture_matrix = texture_matrix.concat(view_inverse);
    if (program) program->set_uniform_4x4f("omrin_TextureMatrix", texture_matrix.m);

    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit));
    glBindTexture(GL_TEXTURE_2D, target->get_depth_texture_id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Only the fixed pipeline reads a depth texture as colours.
    if (gl_.fixed_pipeline_ready()) glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
}

void RendererOpenGL::shadow_map_unbind(RenderTarget* target, int texture_unit) {
    if (!gl_.ready()) return;
    if (target) {
        gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void RendererOpenGL::shadow_map_depth_pass_begin() {
    if (!gl_.ready()) return;
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void RendererOpenGL::shadow_map_depth_pass_end() {
    if (!gl_.ready()) return;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
}

void RendererOpenGL::render_target_depth_compare_enable(RenderTarget* target, int texture_unit) {
    if (!target || !gl_.ready()) return;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit));
    const GLuint previous = bind_depth_texture(*target);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (gl_.fixed_pipeline_ready()) glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_RED);
    restore_binding(*target, previous);
}

void RendererOpenGL::render_target_depth_compare_disable(RenderTarget* target, int texture_unit) {
    if (!target || !gl_.ready()) return;
    gl_.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture_unit));
    const GLuint previous = bind_depth_texture(*target);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    restore_binding(*target, previous);
}

} // namespace omrin
