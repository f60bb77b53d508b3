// Text in a system font: one display list per glyph, drawn at the fixed-function raster position.
#include "renderer/opengl/gdi_glyphs.h"
#include "renderer/opengl/gl.h"
#include "renderer/opengl/renderer_opengl.h"

namespace omrin {
namespace {

constexpr GLsizei glyph_lists = 256;

/// Puts the raster position at a window pixel through an empty viewport whose origin is there: unlike
/// glRasterPos through the matrices, this is never clipped away. The text's baseline starts one font height
/// below (x, y), which is measured from the top left of the font's viewport.
void place_raster_position(const FontData& font, int x, int y) {
    glViewport(font.viewport_x + x - 1,
               font.viewport_height - static_cast<int>(font.height) + font.viewport_y - y - 1, 0, 0);
    glRasterPos4f(0, 0, 0, 1);
}

void load_identity_matrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

bool RendererOpenGL::bitmap_font_win32_create(FontData* font) {
    if (!font || !gl_.fixed_pipeline_ready()) return false;
    font->display_list_base = glGenLists(glyph_lists);
    font->renderer_id = get_id();
    if (font->display_list_base != 0 && make_gdi_glyph_lists(*font)) return true;
    // The font handle stays for bitmap_font_win32_kill.
    if (font->display_list_base != 0) glDeleteLists(font->display_list_base, glyph_lists);
    font->display_list_base = 0;
    return false;
}

bool RendererOpenGL::bitmap_font_win32_kill(FontData* font) {
    if (!font) return false;
    if (font->display_list_base != 0 && gl_.ready()) glDeleteLists(font->display_list_base, glyph_lists);
    font->display_list_base = 0;
    delete_gdi_font(*font);
    return true;
}

bool RendererOpenGL::bitmap_font_win32_render(FontData* font, int x, int y, float r, float g, float b,
                                              float a, const char* text, int length) {
    if (!font || !text || length <= 0 || !gl_.fixed_pipeline_ready()) return false;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(r, g, b, a);
    glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    load_identity_matrices();
    place_raster_position(*font, x, y);
    glPopAttrib();
    glListBase(font->display_list_base);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    glColor4f(1, 1, 1, 1);
    return true;
}

bool RendererOpenGL::bitmap_font_win32_render_3d(FontData* font, float x, float y, float z, float r, float g,
                                                 float b, float a, const char* text, int length) {
    if (!font || !text || length <= 0 || !gl_.fixed_pipeline_ready()) return false;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glColor4f(r, g, b, a);
    glRasterPos4f(x, y, z, 1);
    glListBase(font->display_list_base);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    glColor4f(1, 1, 1, 1);
    return true;
}

bool RendererOpenGL::bitmap_font_win32_render_begin(FontData* font) {
    if (!font || !gl_.fixed_pipeline_ready()) return false;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Closed by bitmap_font_win32_render_end; each text of the run puts the viewport back itself.
    if (!bitmap_font_run_open_) glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    bitmap_font_run_open_ = true;
    glListBase(font->display_list_base);
    return true;
}

bool RendererOpenGL::bitmap_font_win32_render_text(FontData* font, int x, int y, float r, float g, float b,
                                                   float a, const char* text, int length) {
    if (!font || !text || length <= 0 || !gl_.fixed_pipeline_ready()) return false;
    glColor4f(r, g, b, a);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint matrix_mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    load_identity_matrices();
    place_raster_position(*font, x, y);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrix_mode));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    return true;
}

bool RendererOpenGL::bitmap_font_win32_render_end() {
    if (!gl_.fixed_pipeline_ready()) return false;
    if (bitmap_font_run_open_) glPopAttrib();
    bitmap_font_run_open_ = false;
    glColor4f(1, 1, 1, 1);
    return true;
}

bool RendererOpenGL::bitmap_font_reserved_a() {
    return false;
}

bool RendererOpenGL::bitmap_font_reserved_b() {
    return false;
}

} // namespace omrin
