// Pictures that the JPEG writer finds hard.
#pragma once

#include <omrin/gpu/image.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace omrin::test {

/// One channel of 8 × 8 blocks, each black on one side of a vertical edge and white on the other, the edge's
/// column and side drawn from `seed`. Each block codes as a run of long codes that are mostly 1 bits, so
/// that the coded data hold many FF bytes.
inline Image vertical_edges(size_t width, size_t height, u32 seed) {
    Image image;
    image.create(width, height, 1, PF_R_U8, false, true);
    u8* pixels = image.get_u8_ptr();
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16 & 0x7FFF;
    };
    for (size_t top = 0; top < height; top += 8)
        for (size_t left = 0; left < width; left += 8) {
            const size_t edge = 1 + next() % 7;
            const bool white_first = next() & 1;
            for (size_t y = top; y < top + 8 && y < height; ++y)
                for (size_t x = left; x < left + 8 && x < width; ++x)
                    pixels[y * width + x] = (x - left < edge) == white_first ? 255 : 0;
        }
    return image;
}

/// The arguments of one picture of vertical_edges().
struct EdgesPicture {
    size_t width;
    size_t height;
    u32 seed;
};

inline Image vertical_edges(const EdgesPicture& picture) {
    return vertical_edges(picture.width, picture.height, picture.seed);
}

inline std::ostream& operator<<(std::ostream& out, const EdgesPicture& picture) {
    return out << picture.width << " x " << picture.height << " edges of seed " << picture.seed;
}

/// The name of a parameterised test's case: "512x896_seed1133".
inline std::string edges_picture_name(const testing::TestParamInfo<EdgesPicture>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_seed" +
           std::to_string(info.param.seed);
}

/// Pictures whose coded data fill one of the writer's 65,536-byte buffers to 8 bytes before its end and then
/// drain 9 bytes at once (7 and the 00 after two FF bytes), which a check for 8 bytes of room let begin and
/// run past the end. Two meet the end of the first buffer, two the second and two the third.
///
/// Found by having the writer log where each drain began in its buffer, for the seeds 1 to 200,000 of
/// 512 × 1344 pictures, and cutting each to the height its buffer end needs (the rows above it code alike at
/// any height). About one buffer end in 9,000 is met so: of 270 million drains of 7,000 such pictures none
/// was longer than 9 bytes, and one in 1,600 that long. Whatever alters the coded bytes moves the drains of
/// every picture, and most likely shows in WrittenJpegBytesStayTheSame too: then find new pictures the same
/// way.
constexpr EdgesPicture edges_that_fill_the_buffer[] = {
    {512, 512, 42075}, {512, 512, 60827},  {512, 896, 1133},
    {512, 896, 4254},  {512, 1344, 11527}, {512, 1344, 13020},
};

} // namespace omrin::test
