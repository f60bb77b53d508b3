/*
 * Checks the pixel operations of Image on small images by reading their buffers back through the
 * byte or float pointer. The conversion cases build a single pixel, convert it in place and read
 * it out as floats, so that one table serves byte and float formats alike. The other tests fix
 * which calls must return false, and the exact order and values of what the accepted ones write.
 */
#include <omrin/gpu/image.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace omrin::test {
namespace {

/// A 1 × 1 image holding one pixel of the format, given as bytes or floats.
Image one_pixel(PIXEL_FORMAT format, const std::vector<float>& values) {
    // EXPECT_TRUE is used because the ASSERT macros need a function that returns void. `values`
    // may be shorter than the pixel, but must not hold more entries than the format has channels,
    // as the loop checks no bound.
    Image image;
    EXPECT_TRUE(image.create(1, 1, 1, format, true, true));
    for (size_t i = 0; i < values.size(); ++i) {
        if (image.get_f32_ptr())
            image.get_f32_ptr()[i] = values[i];
        else
            image.get_u8_ptr()[i] = static_cast<u8>(values[i]);
    }
    return image;
}

// Bytes come back as plain numbers from 0 to 255, not scaled to 0..1.
std::vector<float> pixel_of(const Image& image) {
    std::vector<float> values;
    for (size_t i = 0; i < image.get_pixel_format_num_channels(); ++i)
        values.push_back(image.get_f32_ptr() && !image.get_u8_ptr() ? image.get_f32_ptr()[i]
                                                                    : float(image.get_u8_ptr()[i]));
    return values;
}

TEST(ImagePixels, ConversionsCarryColourButNeverAlpha) {
    // Floats become bytes by multiplying by 255, dropping the fraction and wrapping modulo 256:
    // 0.5 gives 127, 1.5 gives 382 - 256 = 126, and -0.5 gives -127 + 256 = 129. NaN and -1e30
    // give 0. A colour the source lacks becomes 0, and an added alpha is full. RGB and BGR orders
    // keep each value in its position, and BGRA to RGBA keeps the 4 in alpha too.
    const struct {
        PIXEL_FORMAT from;
        std::vector<float> pixel;
        PIXEL_FORMAT to;
        std::vector<float> expected;
    } cases[] = {
        {PF_RGBA_U8, {10, 20, 30, 40}, PF_RGBA_F32, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1}},
        {PF_RGBA_F32, {10 / 255.0f, 1.5f, -0.5f, 0.2f}, PF_RGBA_U8, {10, 126, 129, 255}},
        {PF_RG_U8, {7, 9}, PF_RGB_U8, {7, 9, 0}},
        {PF_RG_U8, {7, 9}, PF_RGBA_U8, {7, 9, 0, 255}},
        {PF_RGBA_U8, {5, 6, 7, 8}, PF_R_U8, {5}},
        {PF_R_F32, {0.5f}, PF_RG_U8, {127, 0}},
        {PF_RGB_U8, {1, 2, 3}, PF_BGR_U8, {1, 2, 3}},
        {PF_BGRA_U8, {1, 2, 3, 4}, PF_RGBA_U8, {1, 2, 3, 4}},
        {PF_RGB_F32, {std::nanf(""), -1e30f, 2.0f}, PF_RGB_U8, {0, 0, 254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Image image = one_pixel(c.from, c.pixel);
        ASSERT_TRUE(image.update_pixel_format(c.to));
        EXPECT_EQ(image.pixel_format, c.to);
        // Pointwise also demands equal lengths, so a wrong channel count fails here as well.
        EXPECT_THAT(pixel_of(image), testing::Pointwise(testing::FloatEq(), c.expected));
    }
}

TEST(ImagePixels, RefusedConversionsChangeNothing) {
    Image image = one_pixel(PF_RGBA_U8, {1, 2, 3, 4});
    // Asking for the format the image already has counts as refused too. The image is shared by
    // all passes, so a change made by one would show in the next.
    for (PIXEL_FORMAT format : {PF_RGBA_U8, PF_NONE, PF_RGB_F16, PF_RGBA_F16, PF_R_F16}) {
        EXPECT_FALSE(image.update_pixel_format(format)) << format;
        EXPECT_EQ(image.pixel_format, PF_RGBA_U8);
        EXPECT_THAT(pixel_of(image), testing::ElementsAre(1, 2, 3, 4));
    }
}

TEST(ImagePixels, FillsAndCopiesRefuseABufferTooSmallForThem) {
    Image rgb;
    // The buffer takes 2 × 2 × 3 = 12 bytes, while the RGBA byte calls need 16 and the RGB float
    // calls 48.
    rgb.create(2, 2, 1, PF_RGB_U8, true, true);
    const std::vector<u8> bytes(64, 7);
    const std::vector<float> floats(64, 0.5f);
    EXPECT_FALSE(rgb.fill_color_rgba_u8(1, 2, 3, 4));
    EXPECT_FALSE(rgb.update_pixmap_rgba_u8(bytes.data()));
    EXPECT_FALSE(rgb.fill_color_rgb_f32(1, 2, 3));
    EXPECT_FALSE(rgb.update_pixmap_rgb_f32(floats.data()));
    EXPECT_FALSE(rgb.update_pixmap_rgb_u8(nullptr));
    EXPECT_TRUE(rgb.update_pixmap_rgb_u8(bytes.data()));

    // Recorded larger than the buffer that was made.
    rgb.create(8, 8, 1, PF_RGB_U8, false, false);
    // The recorded size needs 8 × 8 × 3 = 192 bytes against the 12 made above, so the check has to
    // go by the buffer and not by width and height.
    EXPECT_FALSE(rgb.fill_color_rgb_u8(1, 2, 3));
    EXPECT_FALSE(rgb.update_pixmap_rgb_u8(bytes.data()));

    Image none;
    none.create(4, 4, 1, PF_RGBA_U8, false, false);
    EXPECT_FALSE(none.fill_color_rgba_u8(1, 2, 3, 4));
    EXPECT_FALSE(none.fill_with_noise(3, vec4(), vec4(1, 1, 1, 1), 1));
}

TEST(ImagePixels, FlipsMirrorWholePixels) {
    Image image;
    image.create(2, 3, 1, PF_RG_U8, true, true);
    // Three rows of two pixels, each pixel two bytes, so a row is 4 bytes.
    const u8 rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    image.update_pixmap_rg_u8(rows);
    ASSERT_TRUE(image.flip_vertical());
    EXPECT_THAT(std::vector<u8>(image.get_u8_ptr(), image.get_u8_ptr() + 12),
                testing::ElementsAre(9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4));
    // Works on the rows already flipped: the first is now 9, 10, 11, 12, and its pixels swap while
    // the two bytes inside each keep their order.
    ASSERT_TRUE(image.flip_horizontal());
    EXPECT_THAT(std::vector<u8>(image.get_u8_ptr(), image.get_u8_ptr() + 4),
                testing::ElementsAre(11, 12, 9, 10));

    Image line;
    line.create(3, 1, 1, PF_R_F32, true, true);
    EXPECT_FALSE(line.flip_vertical()) << "one float channel is not served";
}

TEST(ImagePixels, NoiseRepeatsWithItsSeed) {
    Image first;
    first.create(16, 16, 1, PF_RGBA_F32, false, true);
    ASSERT_TRUE(first.fill_with_noise_rgba_f32(0, vec4(0.1f, 0.2f, 0.3f, 0.4f), vec4(1, 1, 1, 1), 3));
    EXPECT_THAT(std::vector<float>(first.get_f32_ptr(), first.get_f32_ptr() + 4),
                testing::ElementsAre(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(first.get_r(255), 0.1f) << "count 0 draws no foreground";

    ASSERT_TRUE(first.fill_with_noise_rgba_f32(1000, vec4(), vec4(1, 1, 1, 1), 42));
    // The copy is filled again with the same arguments, and all 16 × 16 × 4 = 1024 floats must
    // match exactly.
    Image second = first;
    ASSERT_TRUE(second.fill_with_noise_rgba_f32(1000, vec4(), vec4(1, 1, 1, 1), 42));
    EXPECT_TRUE(std::equal(first.get_f32_ptr(), first.get_f32_ptr() + 1024, second.get_f32_ptr()));
}

TEST(ImagePixels, SinglePixelsTakeBytesThatWrap) {
    Image image = one_pixel(PF_RGBA_U8, {});
    // 300 wraps to 300 - 256 = 44, 2.9 loses its fraction, and -1 wraps to 255.
    const float values[] = {300, 2.9f, -1, 255};
    ASSERT_TRUE(image.set_pixel_v2(0, values));
    EXPECT_THAT(pixel_of(image), testing::ElementsAre(44, 2, 255, 255));
    EXPECT_FALSE(image.set_pixel_v2(1, values));
    EXPECT_EQ(image.get_r(0), 44 / 255.0f);
    // Index 1 is past the only pixel, and get_r() answers -1, which no byte scaled to 0..1 can
    // give.
    EXPECT_EQ(image.get_r(1), -1.0f);

    ASSERT_TRUE(image.convert_rgba_to_grey_alpha());
    EXPECT_EQ(image.pixel_format, PF_RG_U8);
    // The expected grey equals the red byte, 44; the mean of 44, 2 and 255 would be 100.
    EXPECT_THAT(pixel_of(image), testing::ElementsAre(44, 255));
}

} // namespace
} // namespace omrin::test
