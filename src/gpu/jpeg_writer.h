// The library's own baseline JPEG encoder: JFIF, three components sampled 1 × 1, the tables of ITU-T T.81
// Annex K scaled by the quality.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// Writes `width` × `height` pixels of 1, 3 or 4 bytes each (grey, RGB, or RGBA whose alpha is dropped), top
/// row first. Quality 0 stands for 90; others are kept between 1 and 100. False for a size of 0 or above
/// 65535, for 2 components, and when the file cannot be created or written.
bool WriteJpeg(const char* filename, const unsigned char* pixels, int width, int height, int components,
               int quality);

/// The one-dimensional scaled DCT of eight samples, in place. Its scale factors are left in the output,
/// for the quantiser to take out.
void JpegForwardDct(float* d0, float* d1, float* d2, float* d3, float* d4, float* d5, float* d6, float* d7);

} // namespace omrin
