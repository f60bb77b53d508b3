/*
 * Makes no glyphs: creation fails at once, and deletion merely clears the handle.
 */
#include "renderer/opengl/gdi_glyphs.h"

namespace omrin {

bool make_gdi_glyph_lists(FontData&) {
    return false;
}

void delete_gdi_font(FontData& font) {
    font.font_handle = nullptr;
}

} // namespace omrin
