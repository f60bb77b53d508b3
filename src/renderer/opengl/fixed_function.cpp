// Synchronisation, the attribute stack, clip distances, the fixed pipeline's matrices, lines, lights and
// materials, polygon offset and shadow maps.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/renderer/render_target.h>

#include <cstring>

namespace omrin {
namespace {

constexpr const char* clip_distance_names[] = {"GL_CLIP_DISTANCE0", "GL_CLIP_DISTANCE1", "GL_CLIP_DISTANCE2",
                                               "GL_CLIP_DISTANCE3"};

/// GL_CLIP_DISTANCE0 + i for one of the four names, else 0.
GLenum clip_distance(const char* name) {
    if (!name) return 0;
    for (GLenum i = 0; i < 4; ++i) {
        if (std::strcmp(name, clip_distance_names[i]) == 0) return GL_CLIP_DISTANCE0 + i;
    }
    return 0;
}

/// From [-1, 1] to [0, 1] on each axis: the step from the light's clip space into the shadow map.
constexpr mat4 shadow_bias = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};

GLenum light_name(int light) {
    return GL_LIGHT0 + static_cast<GLenum>(light);
}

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

void RendererOpenGL::finish() {
    if (gl_.ready()) glFinish();
}

void RendererOpenGL::flush() {
    if (gl_.ready()) glFlush();
}

void RendererOpenGL::push_all_attribs() {
    // Every attribute group of the fixed pipeline, which stop below the multisample bit.
    if (gl_.fixed_pipeline_ready()) glPushAttrib(0xFFFFF);
}

void RendererOpenGL::pop_attribs() {
    if (gl_.fixed_pipeline_ready()) glPopAttrib();
}

void RendererOpenGL::enable_clip_distance(const char* name) {
    const GLenum distance = clip_distance(name);
    if (distance != 0 && gl_.ready()) glEnable(distance);
}

void RendererOpenGL::disable_clip_distance(const char* name) {
    const GLenum distance = clip_distance(name);
    if (distance != 0 && gl_.ready()) glDisable(distance);
}

void RendererOpenGL::fixed_pipeline_set_matrices(const float* projection, const float* view,
                                                 const float* model, const float* texture) {
    if (!gl_.fixed_pipeline_ready()) return;
    if (projection) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
    }
    if (view || model) glMatrixMode(GL_MODELVIEW);
    if (view) glLoadMatrixf(view);
    if (model) glMultMatrixf(model);
    if (texture) {
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(texture);
    }
}

void RendererOpenGL::fixed_pipeline_load_identity(bool projection, bool modelview, bool texture) {
    if (!gl_.fixed_pipeline_ready()) return;
    const std::pair<bool, GLenum> modes[] = {
        {projection, GL_PROJECTION}, {modelview, GL_MODELVIEW}, {texture, GL_TEXTURE}};
    for (const auto& [selected, mode] : modes) {
        if (!selected) continue;
        glMatrixMode(mode);
        glLoadIdentity();
    }
}

void RendererOpenGL::set_line_width(float width) {
    state_cache_.line_width = width;
    if (gl_.ready()) glLineWidth(width);
}

void RendererOpenGL::set_line_stipple(int factor, u16 pattern) {
    state_cache_.line_stipple_factor = factor;
    state_cache_.line_stipple_pattern = pattern;
    if (gl_.fixed_pipeline_ready()) glLineStipple(factor, pattern);
}

void RendererOpenGL::draw_line(const vec4& p0, const vec4& color0, const vec4& p1, const vec4& color1) {
    if (!gl_.fixed_pipeline_ready()) return;
    glBegin(GL_LINES);
    glColor4fv(&color0.x);
    glVertex4fv(&p0.x);
    glColor4fv(&color1.x);
    glVertex4fv(&p1.x);
    glEnd();
}

void RendererOpenGL::fixed_pipeline_set_light_colors(int light, const vec4& ambient, const vec4& diffuse,
                                                     const vec4& specular) {
    fixed_pipeline_set_light_ambient(light, ambient);
    fixed_pipeline_set_light_diffuse(light, diffuse);
    fixed_pipeline_set_light_specular(light, specular);
}

void RendererOpenGL::fixed_pipeline_set_light_ambient(int light, const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glLightfv(light_name(light), GL_AMBIENT, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_light_diffuse(int light, const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glLightfv(light_name(light), GL_DIFFUSE, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_light_specular(int light, const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glLightfv(light_name(light), GL_SPECULAR, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_material(const vec4& ambient, const vec4& diffuse,
                                                 const vec4& specular, float shininess) {
    fixed_pipeline_set_material_ambient(ambient);
    fixed_pipeline_set_material_diffuse(diffuse);
    fixed_pipeline_set_material_specular(specular);
    fixed_pipeline_set_material_shininess(shininess);
}

void RendererOpenGL::fixed_pipeline_set_material_ambient(const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_material_diffuse(const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_material_specular(const vec4& color) {
    if (gl_.fixed_pipeline_ready()) glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &color.x);
}

void RendererOpenGL::fixed_pipeline_set_material_shininess(float shininess) {
    if (gl_.fixed_pipeline_ready()) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

void RendererOpenGL::set_polygon_offset(float factor, float units) {
    if (gl_.ready()) glPolygonOffset(factor, units);
}

void RendererOpenGL::set_polygon_offset_fill_state(bool state) {
    if (gl_.ready()) set_gl_capability(GL_POLYGON_OFFSET_FILL, state);
}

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
