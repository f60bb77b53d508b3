/// \file
/// What a renderer needs to know to draw text in a system font.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// A Win32 bitmap font: `Font` fills in the request and the renderer adds the objects it creates.
/// A copy is plain bytes and names the same objects.
struct FontData {
    char face_name[128] = "Arial"; ///< Empty means "Arial" too.
    i64 height = 14;               ///< In pixels.
    u32 display_list_base = 0;     ///< The first of 256 display lists, one per glyph; 0 for none.

    /// \name The area of the window in which 2D text is placed, in pixels
    ///@{
    int viewport_x = 0;
    int viewport_y = 0;
    int viewport_width = 0;
    int viewport_height = 0;
    ///@}

    void* font_handle = nullptr;     ///< The HFONT.
    void* previous_object = nullptr; ///< The GDI object that the font replaced in the device context.
    void* device_context = nullptr;  ///< The HDC of the render window.
    int renderer_id = 0;             ///< The plug-in id of the renderer that created the lists.
};

} // namespace omrin
