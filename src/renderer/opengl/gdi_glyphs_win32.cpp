#include "renderer/opengl/gdi_glyphs.h"
#include "renderer/opengl/gl.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace omrin {
namespace {

// Glyphs 0 to 254: the last of the 256 lists stays empty.
constexpr DWORD glyph_count = 255;

/// Whether GDI draws nothing for glyph `c` (a space, a no-break space), with its advance in `metrics`.
bool is_blank(HDC dc, DWORD c, GLYPHMETRICS& metrics) {
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return GetGlyphOutlineW(dc, c, GGO_BITMAP, &metrics, 0, nullptr, &identity) == 0;
}

/// A glyph with no picture that only moves the pen. The window system's own writer hands such a glyph to
/// glBitmap with a null picture, which some drivers refuse in a display list with GL_OUT_OF_MEMORY: the list
/// then stays empty, so a space would not move the pen and the error would stay pending. An empty picture
/// of our own is never refused.
void write_blank_glyph(GLuint list, const GLYPHMETRICS& metrics) {
    static const GLubyte no_picture = 0;
    glNewList(list, GL_COMPILE);
    glBitmap(0, 0, 0, 0, float(metrics.gmCellIncX), float(metrics.gmCellIncY), &no_picture);
    glEndList();
}

/// Writes glyphs 0 to 254 into the lists from `base`: the blank ones ourselves, the runs between them
/// through the window system.
bool write_glyphs(HDC dc, GLuint base) {
    DWORD run = 0;
    for (DWORD c = 0; c <= glyph_count; ++c) {
        GLYPHMETRICS metrics = {};
        const bool blank = c < glyph_count && is_blank(dc, c, metrics);
        if (c < glyph_count && !blank) continue;
        if (c > run && !wglUseFontBitmapsW(dc, run, c - run, base + run)) return false;
        if (blank) write_blank_glyph(base + c, metrics);
        run = c + 1;
    }
    return true;
}

} // namespace

bool make_gdi_glyph_lists(FontData& font) {
    // The record may come from the host: never read past its name field.
    std::string face(font.face_name, strnlen(font.face_name, sizeof font.face_name));
    if (face.empty()) face = "Arial";
    HFONT handle = CreateFontA(static_cast<int>(font.height), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                               ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    font.font_handle = handle;
    HDC dc = static_cast<HDC>(font.device_context);
    font.previous_object = SelectObject(dc, handle);
    bool made = false;
    for (int attempt = 0; attempt < 11 && !made; ++attempt) made = write_glyphs(dc, font.display_list_base);
    SelectObject(dc, static_cast<HGDIOBJ>(font.previous_object));
    return made;
}

void delete_gdi_font(FontData& font) {
    if (font.font_handle) DeleteObject(static_cast<HGDIOBJ>(font.font_handle));
    font.font_handle = nullptr;
}

} // namespace omrin
