/// \file
/// The rectangle of pixels that a camera or a window draws into.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// A rectangle in window pixels, empty at first.
class OMRIN_API Viewport {
public:
    Viewport();
    Viewport(const Viewport& other);
    Viewport& operator=(const Viewport& other);
    virtual ~Viewport();

    /// Stores all four values as they are.
    void set(int new_x, int new_y, int new_width, int new_height);

    int x = 0;      ///< Left edge.
    int y = 0;      ///< Bottom edge.
    int width = 0;  ///< In pixels.
    int height = 0; ///< In pixels.
};

} // namespace omrin
