#include "support/frame.h"

#include "support/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>

#include <algorithm>

namespace omrin::test {
namespace {

MATCHER_P2(IsWithin, color, tolerance, "") {
    return std::max({std::abs(arg.r - color.r), std::abs(arg.g - color.g), std::abs(arg.b - color.b)}) <=
           tolerance;
}

} // namespace

std::ostream& operator<<(std::ostream& out, Rgb color) {
    return out << "rgb(" << +color.r << ", " << +color.g << ", " << +color.b << ")";
}

testing::Matcher<Rgb> IsAbout(Rgb color, int tolerance) {
    return IsWithin(color, tolerance);
}

Frame::Frame(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {
    const int alignment = gl_integer(GL_PACK_ALIGNMENT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

Rgb Frame::pixel(int x, int y) const {
    return pixels_.at(x >= 0 && x < width_ ? size_t(y) * width_ + x : pixels_.size());
}

int Frame::count(Rgb color) const {
    return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), color));
}

namespace {

template <typename Counts>
PixelBox bounds_where(const Frame& frame, Counts counts) {
    PixelBox box{frame.width(), frame.height(), -1, -1};
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (counts(frame.pixel(x, y)))
                box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x),
                       std::max(box.top, y)};
    return box.right < 0 ? PixelBox() : box;
}

} // namespace

PixelBox Frame::bounds(Rgb background) const {
    return bounds_where(*this, [background](Rgb pixel) { return pixel != background; });
}

PixelBox Frame::bounds_of(Rgb color) const {
    return bounds_where(*this, [color](Rgb pixel) { return pixel == color; });
}

void Frame::save_png(const std::string& path) const {
    stbi_flip_vertically_on_write(true);
    EXPECT_TRUE(stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), 0)) << path;
}

} // namespace omrin::test
