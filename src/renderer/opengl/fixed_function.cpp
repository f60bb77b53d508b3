// The fixed pipeline: its attribute stack, its matrices, lines, lights and materials.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

namespace omrin {
namespace {

// OpenGL numbers its lights consecutively, so light 2 becomes GL_LIGHT2. The index isn't checked;
// at least 0 to 7 exist, and OpenGL rejects one beyond its limit.
GLenum light_name(int light) {
    return GL_LIGHT0 + static_cast<GLenum>(light);
}

} // namespace

// Each push needs a matching pop_attribs, as the driver's stack is small and overflows with
// GL_STACK_OVERFLOW.
void RendererOpenGL::push_all_attribs() {
    // Every attribute group of the fixed pipeline, which stop below the multisample bit.
    if (gl_.fixed_pipeline_ready()) glPushAttrib(0xFFFFF);
}

// Restores OpenGL's state only. Values in state_cache_, such as the line width, aren't rolled back
// with it.
void RendererOpenGL::pop_attribs() {
    if (gl_.fixed_pipeline_ready()) glPopAttrib();
}

void RendererOpenGL::fixed_pipeline_set_matrices(const float* projection, const float* view,
                                                 const float* model, const float* texture) {
    if (!gl_.fixed_pipeline_ready()) return;
    if (projection) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
    }
    // View and model share one OpenGL matrix, so the order matters: the view is loaded first and
    // the model multiplied onto it, which applies the model to a vertex first. A model without a
    // view multiplies onto whatever is there, so repeated calls accumulate.
    if (view || model) glMatrixMode(GL_MODELVIEW);
    if (view) glLoadMatrixf(view);
    if (model) glMultMatrixf(model);
    if (texture) {
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(texture);
    }
}

// Matrices that aren't selected keep their contents. The matrix mode stays at the last one
// selected, which matters to code that loads a matrix without setting the mode itself.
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
    // The cache is filled even when OpenGL isn't ready, so it holds the requested width, not
    // necessarily the one in force.
    state_cache_.line_width = width;
    if (gl_.ready()) glLineWidth(width);
}

// The pattern shows only while GL_LINE_STIPPLE is enabled, which this call doesn't do.
void RendererOpenGL::set_line_stipple(int factor, u16 pattern) {
    state_cache_.line_stipple_factor = factor;
    state_cache_.line_stipple_pattern = pattern;
    if (gl_.fixed_pipeline_ready()) glLineStipple(factor, pattern);
}

void RendererOpenGL::draw_line(const vec4& p0, const vec4& color0, const vec4& p1, const vec4& color1) {
    if (!gl_.fixed_pipeline_ready()) return;
    glBegin(GL_LINES);
    // Each colour must precede its vertex, because glVertex takes the colour current at that
    // moment. Passing the address of x relies on the four floats of vec4 lying next to each other.
    // Afterwards color1 remains the current colour.
    glColor4fv(&color0.x);
    glVertex4fv(&p0.x);
    glColor4fv(&color1.x);
    glVertex4fv(&p1.x);
    glEnd();
}

// Sets the three colours only; the light's position and its enabled state are untouched.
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

// Emission isn't part of this call and keeps its earlier value.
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

// OpenGL accepts 0 to 128. A value outside raises GL_INVALID_VALUE and leaves the old one in
// place.
void RendererOpenGL::fixed_pipeline_set_material_shininess(float shininess) {
    if (gl_.fixed_pipeline_ready()) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

} // namespace omrin
