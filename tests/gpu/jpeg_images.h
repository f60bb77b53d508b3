// Pictures that the JPEG writer finds hard.
#pragma once

#include <omrin/gpu/image.h>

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

/// Its coded data reach the end of the writer's 65,536-byte buffer with a drain of 9 bytes (7 and the 00
/// after two FF bytes) that starts 8 bytes before the end, where a room of 8 bytes let it begin.
constexpr u32 edges_that_fill_the_buffer = 42075;

} // namespace omrin::test
