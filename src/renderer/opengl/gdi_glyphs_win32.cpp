#include "renderer/opengl/gdi_glyphs.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace omrin {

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
    // The last list stays empty: 255 glyphs, not 256.
    for (int attempt = 0; attempt < 11 && !made; ++attempt)
        made = wglUseFontBitmapsW(dc, 0, 255, font.display_list_base) != FALSE;
    SelectObject(dc, static_cast<HGDIOBJ>(font.previous_object));
    return made;
}

void delete_gdi_font(FontData& font) {
    if (font.font_handle) DeleteObject(static_cast<HGDIOBJ>(font.font_handle));
    font.font_handle = nullptr;
}

} // namespace omrin
