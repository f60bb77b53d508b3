// Small image files made in code, for the decoders to read, and an independent decoder to read ours.
#pragma once

#include "support/frame.h"

#include <string>
#include <vector>

namespace omrin::test {

/// Pixels in rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    std::vector<u8> alpha; ///< One per pixel; empty for opaque.

    Rgb at(int x, int y) const { return pixels.at(size_t(y) * width + x); }
};

/// 4 × 2 pixels, each channel 0 or 255 (which every format carries exactly): red, green, blue, white over
/// black, yellow, cyan, magenta.
Picture eight_colors();

/// \name Encoders
/// Each writes the whole picture, uncompressed where the format allows it.
///@{
std::string encode_bmp(const Picture& picture);
std::string encode_tga(const Picture& picture);
std::string encode_png(const Picture& picture); ///< With an alpha channel when the picture has one.
std::string encode_psd(const Picture& picture);
std::string encode_gif(const Picture& picture); ///< At most 256 colours.
std::string encode_hdr(const Picture& picture); ///< Channels of 0 and 255 only, as 0 and 1.
std::string encode_pic(const Picture& picture);
///@}

/// Decodes any file to RGB with a decoder that is not the library's; an empty picture when it fails.
Picture decode(const std::string& bytes);

} // namespace omrin::test
