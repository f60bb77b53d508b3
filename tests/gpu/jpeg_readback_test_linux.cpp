// The JPEG writer's files as libjpeg reads them: a decoder that shares no code or table with the library.
#include "gpu/jpeg_images.h"
#include "support/temp_dir.h"

#include <omrin/gpu/image_codec_stb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace omrin::test {
namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<u8> rgb;
};

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leave_decode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

/// The file as RGB; empty when libjpeg refuses it. A file with damaged coded data also counts as refused, as
/// libjpeg would otherwise make up the rest of it.
Decoded decode_with_libjpeg(const std::string& bytes) {
    Decoded decoded;
    jpeg_decompress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave_decode;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    decoded.width = int(info.output_width);
    decoded.height = int(info.output_height);
    decoded.rgb.resize(size_t(decoded.width) * decoded.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.rgb.data() + size_t(info.output_scanline) * decoded.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const bool damaged = error.manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    return damaged ? Decoded{} : decoded;
}

/// How far the decoded channels stray from the image's (grey images stand for R = G = B).
struct Stray {
    int largest = 0;
    double mean = 0;
};

Stray stray_of(const Decoded& decoded, const Image& image) {
    const size_t channels = image.get_pixel_format_num_channels();
    const size_t count = image.width * image.height;
    Stray stray;
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) {
            const int source = image.get_u8_ptr()[i * channels + (channels == 1 ? 0 : c)];
            const int difference = std::abs(decoded.rgb[i * 3 + c] - source);
            stray.largest = std::max(stray.largest, difference);
            stray.mean += difference;
        }
    stray.mean /= double(count * 3);
    return stray;
}

/// `width` × `height` pixels of `format`, each channel given by `channel(x, y, c)`.
template <typename Channel>
Image image_of(size_t width, size_t height, PIXEL_FORMAT format, Channel channel) {
    Image image;
    image.create(width, height, 1, format, false, true);
    const size_t channels = image.get_pixel_format_num_channels();
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            for (size_t c = 0; c < channels; ++c)
                image.get_u8_ptr()[(y * width + x) * channels + c] = u8(channel(x, y, c));
    return image;
}

/// Blocks of the eight colours whose channels are 0 or 255, and of 1 and 254 beside them.
u8 saturated(size_t x, size_t y, size_t c) {
    const size_t block = x / 8 + y / 8 * 8;
    const bool on = (block % 8) >> c & 1;
    return block >= 8 ? (on ? 254 : 1) : (on ? 255 : 0);
}

/// Writes the image, reads it back with libjpeg and checks how far it strays.
void expect_read_back_within(Image image, int largest, double mean) {
    TempDir dir;
    const std::string file = dir.path("written.jpg");
    ASSERT_TRUE(ImageCodecStb().save_image_to_file(&image, file.c_str()));
    const Decoded decoded = decode_with_libjpeg(dir.read("written.jpg"));
    ASSERT_EQ(decoded.width, int(image.width));
    ASSERT_EQ(decoded.height, int(image.height));
    const Stray stray = stray_of(decoded, image);
    EXPECT_LE(stray.largest, largest);
    EXPECT_LE(stray.mean, mean);
}

TEST(JpegReadBack, IndependentDecoderSeesTheSourceWithinJpegError) {
    const struct {
        const char* name;
        Image image;
        int largest; // At quality 90 the quantiser's steps are 2 to 5 for smooth content.
        double mean;
    } cases[] = {
        {"1 x 1", image_of(1, 1, PF_RGB_U8, [](size_t, size_t, size_t c) { return 200 - 85 * c; }), 2, 0.5},
        {"7 x 9 gradient",
         image_of(7, 9, PF_RGB_U8,
                  [](size_t x, size_t y, size_t c) { return c == 0   ? 30 * x
                                                            : c == 1 ? 25 * y
                                                                     : 128; }),
         8, 2},
        {"4097 x 3 grey",
         image_of(4097, 3, PF_R_U8,
                  [](size_t x, size_t y, size_t) { return 128 + 100 * std::sin(double(x) / 40) + 5 * y; }),
         4, 1},
        {"4097 x 3 with alpha",
         image_of(4097, 3, PF_RGBA_U8,
                  [](size_t x, size_t, size_t c) {
                      return c == 3 ? 7 : 128 + 120 * std::sin(double(x) / (30 + 10 * c));
                  }),
         4, 1},
        {"saturated blocks", image_of(64, 16, PF_RGB_U8, saturated), 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_read_back_within(c.image, c.largest, c.mean);
    }
}

class JpegReadBackAtBufferEnds : public testing::TestWithParam<EdgesPicture> {};

TEST_P(JpegReadBackAtBufferEnds, IndependentDecoderReadsCodedDataThatReachTheEndOfTheWritersBuffer) {
    expect_read_back_within(vertical_edges(GetParam()), 4, 0.5);
}

INSTANTIATE_TEST_SUITE_P(EdgePictures, JpegReadBackAtBufferEnds,
                         testing::ValuesIn(edges_that_fill_the_buffer), edges_picture_name);

} // namespace
} // namespace omrin::test
