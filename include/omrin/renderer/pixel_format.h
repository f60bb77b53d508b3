/// \file
/// The pixel layouts of images, textures and render targets.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// Channel order and channel type of a pixel.
///
/// Code on the CPU never reorders bytes: the BGR formats differ from the RGB ones only in what they tell
/// the GPU upload. The F16 formats are 16-bit on the GPU alone and are fed from 32-bit floats.
enum PIXEL_FORMAT : int {
    PF_NONE = 0,
    PF_RGB_U8 = 1,
    PF_BGR_U8 = 2,
    PF_RGBA_U8 = 3,
    PF_BGRA_U8 = 4,
    PF_RGB_F32 = 5,
    PF_RGBA_F32 = 6,
    PF_R_F32 = 7,
    PF_RGB_F16 = 8,
    PF_RGBA_F16 = 9,
    PF_R_F16 = 10,
    PF_R_U8 = 11,
    PF_RG_U8 = 12,
};

/// The pixel format with that number, or `PF_NONE` when there is none.
OMRIN_API PIXEL_FORMAT ConvertInt2Pf(int value);

} // namespace omrin
