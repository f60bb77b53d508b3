/*
 * Turns a plain integer into a pixel format, giving PF_NONE outside PF_RGB_U8 to PF_RG_U8.
 */
#include <omrin/renderer/pixel_format.h>

namespace omrin {

PIXEL_FORMAT ConvertInt2Pf(int value) {
    return value >= PF_RGB_U8 && value <= PF_RG_U8 ? static_cast<PIXEL_FORMAT>(value) : PF_NONE;
}

} // namespace omrin
