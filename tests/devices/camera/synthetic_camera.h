// A capture device of our own for the webcam's tests: a DirectShow source filter in a COM library that
// registers itself in the video-input category, and delivers one known 24-bit RGB picture over and over.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace omrin::test::camera {

// {1D2F6675-1C66-4A0C-89A1-414CC15B12D5}
constexpr GUID clsid_camera = {0x1d2f6675, 0x1c66, 0x4a0c, {0x89, 0xa1, 0x41, 0x4c, 0xc1, 0x5b, 0x12, 0xd5}};

constexpr const wchar_t* camera_name = L"Synthetic Test Camera";

// The same device under a name as localised Windows gives built-in cameras, longer than the webcam's 127
// bytes of UTF-8: "Caméra™ " and 40 characters of three bytes each.
constexpr const wchar_t* localised_camera_name =
    L"Cam\u00E9ra\u2122 "
    L"\u5185\u7F6E\u6444\u50CF\u5934\u5185\u7F6E\u6444\u50CF\u5934\u5185\u7F6E\u6444\u50CF\u5934"
    L"\u5185\u7F6E\u6444\u50CF\u5934\u5185\u7F6E\u6444\u50CF\u5934\u5185\u7F6E\u6444\u50CF\u5934"
    L"\u5185\u7F6E\u6444\u50CF\u5934\u5185\u7F6E\u6444\u50CF\u5934";

// A width whose rows need padding to 4 bytes.
constexpr int width = 50;
constexpr int height = 30;
constexpr std::size_t stride = (width * 3 + 3) / 4 * 4;
constexpr std::size_t frame_size = stride * height;

// The byte at an offset of the frame: a slope across the rows, the columns and the channels; 0 in the
// padding.
inline std::uint8_t pattern(std::size_t offset) {
    const std::size_t row = offset / stride, column = offset % stride / 3, channel = offset % stride % 3;
    if (offset % stride >= std::size_t(width) * 3) return 0;
    return std::uint8_t(row * 7 + column * 3 + channel * 85 + 1);
}

} // namespace omrin::test::camera
