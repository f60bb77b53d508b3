#pragma once

#include <omrin/core/base.h>

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace omrin::test {

/// A pixel. Alpha is left out, since a window need not have any.
struct Rgb {
    u8 r = 0, g = 0, b = 0;

    bool operator==(Rgb other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(Rgb other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& out, Rgb color);

constexpr Rgb black{0, 0, 0}, white{255, 255, 255};
constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
constexpr Rgb yellow{255, 255, 0}, cyan{0, 255, 255}, magenta{255, 0, 255};

/// Matches a pixel whose channels are each within `tolerance` of `color`'s.
testing::Matcher<Rgb> IsAbout(Rgb color, int tolerance = 2);

/// A rectangle of pixels, corners included.
struct PixelBox {
    int left = 0, bottom = 0, right = -1, top = -1;

    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

/// Pixels read back from OpenGL. (0, 0) is the bottom left corner.
class Frame {
public:
    /// Reads from the framebuffer that is bound for reading, and leaves OpenGL's state as it was.
    Frame(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Rgb pixel(int x, int y) const;
    Rgb center() const { return pixel(width_ / 2, height_ / 2); }

    int count(Rgb color) const;
    int count_other_than(Rgb color) const { return width_ * height_ - count(color); }

    /// The smallest box around all that is not `background`; empty when nothing was drawn.
    PixelBox bounds(Rgb background = black) const;
    /// The smallest box around the pixels of `color`; empty when there are none.
    PixelBox bounds_of(Rgb color) const;

    bool operator==(const Frame& other) const { return width_ == other.width_ && pixels_ == other.pixels_; }

    /// For looking at what a test drew.
    void save_png(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

} // namespace omrin::test
