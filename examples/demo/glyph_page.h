// A page of a system font's glyphs, drawn by Windows, and the descriptor that finds them on it: what a Font
// needs to draw text through a GPU program, on any context.
#pragma once

#include <string>

struct GlyphPage {
    std::string descriptor; ///< XML, for Font::bm_load_charset_from_memory.
    std::string image;      ///< A BMP file, for Font::bm_load_charset_texture_from_memory.
};

/// The printable ASCII glyphs of the bold font `face`, `height` pixels high, white on black. False when
/// Windows cannot draw them.
bool make_glyph_page(const char* face, int height, GlyphPage& page);
