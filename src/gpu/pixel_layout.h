// How each pixel format is stored in CPU memory.
#pragma once

#include <omrin/renderer/pixel_format.h>

#include <cmath>

namespace omrin {

struct PixelLayout {
    size_t channels = 0;   ///< 0 for what is no format.
    bool is_float = false; ///< Channels are 32-bit floats; otherwise bytes.
    bool is_half = false;  ///< The floats become 16-bit on the GPU.

    constexpr bool is_bytes(size_t count) const { return !is_float && channels == count; }
    constexpr size_t pixel_size() const { return channels * (is_float ? sizeof(float) : 1); }

    /// Whether an image can allocate and convert pixels of this layout.
    constexpr bool is_native() const { return channels != 0 && !is_half; }
};

constexpr PixelLayout pixel_layout(PIXEL_FORMAT format) {
    switch (format) {
    case PF_R_U8: return {1};
    case PF_RG_U8: return {2};
    case PF_RGB_U8:
    case PF_BGR_U8: return {3};
    case PF_RGBA_U8:
    case PF_BGRA_U8: return {4};
    case PF_R_F32: return {1, true};
    case PF_RGB_F32: return {3, true};
    case PF_RGBA_F32: return {4, true};
    case PF_R_F16: return {1, true, true};
    case PF_RGB_F16: return {3, true, true};
    case PF_RGBA_F16: return {4, true, true};
    default: return {};
    }
}

/// The low eight bits of the truncated value.
inline u8 wrap_to_byte(float value) {
    // Every float too large for an int is a multiple of 256. NaN fails the test too.
    return std::fabs(value) < 0x1p31f ? static_cast<u8>(static_cast<int>(value)) : 0;
}

/// From 0..1 to 0..255, wrapping outside.
inline u8 unit_to_byte(float value) {
    return wrap_to_byte(value * 255.0f);
}

inline float byte_to_unit(u8 value) {
    return static_cast<float>(value) / 255.0f;
}

} // namespace omrin
