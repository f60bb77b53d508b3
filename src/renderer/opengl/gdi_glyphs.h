// Glyphs of a system font, which the window system writes into display lists.
#pragma once

#include <omrin/renderer/font_data.h>

namespace omrin {

/// Creates the bold font that `font` names, selects it into the font's device context and has glyphs 0 to
/// 254 written into the lists from `font.display_list_base` (the blank ones by us, the others by the window
/// system), trying up to 11 times. The object that the font
/// replaced goes back into the device context in any case. The font handle and the replaced object are
/// stored in `font`. False when the glyphs could not be made, and always where there are no system fonts.
bool make_gdi_glyph_lists(FontData& font);

/// Deletes the font handle, if there is one, and clears it.
void delete_gdi_font(FontData& font);

} // namespace omrin
