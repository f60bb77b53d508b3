/*
 * Runs encoded pictures through the texture manager and the stb codec, and checks the pixels,
 * formats and resource counts that come out, then checks the JPEG writer down to its bytes. Input
 * comes from the encoders in the support headers or from bytes assembled here, goes in as a file
 * in a temporary folder or as a memory block, and is compared as a Picture. JPEG tests go the
 * other way: an Image is written by jpeg_of, and its bytes are decoded, hashed or read segment by
 * segment. Each test gets a fresh fixture whose counting codec is registered with the one shared
 * texture manager, so counts start from zero but the manager outlives the test.
 */
#include "gpu/codec_fixture.h"
#include "gpu/jpeg_images.h"
#include "support/image_files.h"
#include "support/library_test.h"
#include "support/temp_dir.h"

#include <omrin/gpu/material.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

// Members are destroyed in reverse order: the folder goes first, then the registration, which
// releases the textures a test has left behind while its codec still exists. Tests may therefore
// stop at a failed assertion without releasing what they loaded.
class ImageFiles : public LibraryTest {
protected:
    /// The texture's 8-bit pixels as a picture; it must be RGB.
    static Picture pixels_of(const Texture& texture) {
        Picture picture{int(texture.get_width()), int(texture.get_height()), {}, {}};
        const u8* bytes = texture.get_pixmap_u8_ptr();
        // A null pixel pointer gives a picture with the texture's size and no pixels, so callers
        // must not index it unless loading succeeded.
        for (int i = 0; bytes && i < picture.width * picture.height; ++i)
            picture.pixels.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
        return picture;
    }

    // Writes with a codec of its own, so the registered codec's count is not touched. Each call
    // overwrites the same file and returns its bytes, which lets a test call it repeatedly. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    static std::string jpeg_of(Image& image, const TempDir& dir) {
        const std::string file = dir.path("written.jpg");
        EXPECT_TRUE(ImageCodecStb().save_image_to_file(&image, file.c_str()));
        return dir.read("written.jpg");
    }

    TextureMgr& textures = TextureMgr::get();
    RegisteredCodec registered;
    TempDir dir;
};

/// Two 8 × 8 blocks of one colour each, which the writer keeps within rounding.
Image two_blocks() {
    Image image;
    image.create(16, 8, 1, PF_RGB_U8, true, true);
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 0; x < 16; ++x) {
            // The colour changes exactly at x = 8, on the block border, so neither block has an
            // edge inside it that quantisation could blur.
            const float color[3] = {x < 8 ? 200.0f : 20.0f, 60.0f, x < 8 ? 30.0f : 220.0f};
            image.set_pixel_2d_v2(x, y, color);
        }
    return image;
}

// Steps three bytes a pixel with no gap between rows, so the image must be 8-bit RGB.
Picture picture_of(const Image& image) {
    Picture picture{int(image.width), int(image.height), {}, {}};
    for (size_t i = 0; i < image.width * image.height; ++i) {
        const u8* p = image.get_u8_ptr() + 3 * i;
        picture.pixels.push_back({p[0], p[1], p[2]});
    }
    return picture;
}

// The size assertions come first because the loop indexes both pictures by the expected size. A
// failed ASSERT leaves this helper alone, and the calling test goes on.
void expect_near(const Picture& actual, const Picture& expected, int tolerance) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            EXPECT_THAT(actual.at(x, y), IsAbout(expected.at(x, y), tolerance)) << "at " << x << ", " << y;
}

TEST_F(ImageFiles, EachOfTheEightFormatsDecodesToItsPixels) {
    const Picture colors = eight_colors();
    Image blocks = two_blocks();
    // The tolerance is the greatest difference allowed. Seven formats must return their colours
    // exactly; JPEG is compared with the pixels before compression, so it is allowed 3.
    const struct {
        const char* name;
        std::string bytes;
        Picture expected;
        int tolerance;
    } files[] = {
        {"a.bmp", encode_bmp(colors), colors, 0}, {"a.tga", encode_tga(colors), colors, 0},
        {"a.png", encode_png(colors), colors, 0}, {"a.psd", encode_psd(colors), colors, 0},
        {"a.gif", encode_gif(colors), colors, 0}, {"a.hdr", encode_hdr(colors), colors, 0},
        {"a.pic", encode_pic(colors), colors, 0}, {"a.jpg", jpeg_of(blocks, dir), picture_of(blocks), 3},
    };
    for (const auto& file : files) {
        const std::string path = dir.write(file.name, file.bytes);
        // Both ways of holding pixels are tried: copied into the image, or left in the buffer that
        // the codec allocated.
        for (bool copy : {true, false}) {
            SCOPED_TRACE(std::string(file.name) + (copy ? " copied" : " held by the codec"));
            Texture* texture = textures.create_texture_2d_from_file(path.c_str(), copy, PF_RGB_U8);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->get_pixel_format(), PF_RGB_U8);
            EXPECT_EQ(texture->get_depth(), 1u);
            expect_near(pixels_of(*texture), file.expected, file.tolerance);
            textures.release_texture(nullptr, texture);
        }
    }
}

TEST_F(ImageFiles, MissingEmptyCutOrForeignFileGivesNoTexture) {
    const std::string png = encode_png(eight_colors());
    const std::string bmp = encode_bmp(eight_colors());
    const std::string pic = encode_pic(eight_colors());
    // The explicit size lets a case pass on just the front of a valid file: half of the PNG, all
    // but the last four bytes of the BMP, or the first 104 bytes of the PIC.
    const struct {
        const char* name;
        const char* bytes; // Null for no file at all.
        size_t size;
    } cases[] = {
        {"missing.png", nullptr, 0},
        {"empty.png", "", 0},
        {"cut.png", png.data(), png.size() / 2},
        {"cut.bmp", bmp.data(), bmp.size() - 4},
        {"pic header alone", pic.data(), 104},
        {"words.png", "not a picture", 13},
    };
    // A valid texture is the target of the failing loads below. It is counted in the baseline
    // taken next, so any later growth of the list would be an entry left by a failed load.
    Texture* existing = textures.create_texture_2d(2, 2, PF_RGB_U8, true);
    const size_t listed = textures.get_num_resources();
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const std::string path =
            file.bytes ? dir.write(file.name, std::string(file.bytes, file.size)) : dir.path(file.name);
        EXPECT_EQ(textures.create_texture_2d_from_file(path.c_str(), false, PF_RGB_U8), nullptr);
        EXPECT_FALSE(textures.load_texture_2d_from_file(existing, path.c_str(), true, PF_RGB_U8));
        EXPECT_EQ(textures.get_num_resources(), listed);
    }
    // The failed loads must leave the old texture as it was, not half replaced.
    EXPECT_EQ(existing->get_width(), 2u);
}

/// The file with its picture's size, at `offset`, changed to `side` × `side` pixels.
std::string claiming_side(std::string file, size_t offset, unsigned side, bool big_endian) {
    // Overwrites two adjacent 16-bit fields; width and height are equal, so their order in the
    // format does not matter. Side 16384 is 0x4000 and becomes 00 40 00 40 in little endian; side
    // 8192 is 0x2000 and becomes 20 00 20 00 in big endian.
    for (size_t i = 0; i < 4; ++i) {
        const unsigned shift = (big_endian ? 1 - i % 2 : i % 2) * 8;
        file.at(offset + i) = static_cast<char>(side >> shift & 0xFF);
    }
    return file;
}

/// Where the GIF encoder puts its frame's size: after the header, the screen, a table of 256 colours and the
/// frame's position.
constexpr size_t gif_frame_size = 6 + 7 + 3 * 256 + 5;

// Low byte first, as GIF stores its numbers: 3000 is 0x0BB8 and gives B8 0B. Values must fit 16
// bits, since higher bits are lost.
std::string le16(unsigned value) {
    return {char(value & 0xFF), char(value >> 8)};
}

/// A GIF of a few dozen bytes: a screen of `screen` × `screen` pixels, and at (x, y) a frame of `frame` ×
/// `frame` pixels whose colours, blue and orange, alternate like a chessboard's.
std::string gif_with_a_small_frame(unsigned screen, unsigned x, unsigned y, unsigned frame) {
    // The flag byte 0x80 announces a global table of two colours. The explicit lengths here and
    // below keep the zero bytes, at which a plain literal would end.
    std::string gif = "GIF89a" + le16(screen) + le16(screen) + std::string("\x80\0\0", 3);
    // Colour 0 is blue (0, 0, 255) and colour 1 is orange (250, 120, 10), matching the codes
    // written for the chessboard.
    gif += std::string("\0\0\xFF\xFA\x78\x0A", 6);
    gif += "," + le16(x) + le16(y) + le16(frame) + le16(frame) + std::string(1, '\0');
    // Three-bit codes, least significant bit first, with a clear code before every two pixels so that the
    // codes stay three bits wide.
    std::string codes;
    int bits = 0;
    // Appends one code, low bit first, and starts a new byte whenever the bit count reaches a
    // multiple of eight. The first three codes, 4, 0 and 1, set bits 2 and 6, so the first byte is
    // 0x44, and the last bit of the third code falls into the second byte.
    const auto put = [&](unsigned code) {
        for (int i = 0; i < 3; ++i, ++bits) {
            if (bits % 8 == 0) codes += '\0';
            if (code >> i & 1) codes.back() = char(codes.back() | 1 << bits % 8);
        }
    };
    // With the minimum code size of 2 written below, codes 0 to 3 stand for colours, so 4 and 5
    // are the first free ones and every code starts three bits wide.
    constexpr unsigned clear = 4, end = 5;
    for (unsigned i = 0; i < frame * frame; ++i) {
        if (i % 2 == 0) put(clear);
        put((i % frame + i / frame) % 2);
    }
    put(end);
    gif += '\x02';
    // GIF carries coded data in blocks of at most 255 bytes, each after a byte with its length;
    // the zero in the last line ends the chain, and the semicolon ends the file.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + std::string("\0;", 2);
}

TEST_F(ImageFiles, AGifFrameSmallerThanItsScreenDecodesOnTheBackground) {
    // A legal file for 3000 × 3000 pixels, of which only the frame's are coded.
    std::string gif = gif_with_a_small_frame(3000, 5, 7, 10);
    // The 100 pixels need 50 clear codes and one end code besides their own, so 151 codes or 453
    // bits fill 57 bytes, and the whole file has 90.
    ASSERT_LT(gif.size(), 100u);
    Texture* texture = textures.create_texture_2d_from_memory(reinterpret_cast<u8*>(gif.data()), gif.size(),
                                                              true, PF_RGB_U8);
    ASSERT_NE(texture, nullptr);
    const Picture picture = pixels_of(*texture);
    ASSERT_EQ(picture.width, 3000);
    ASSERT_EQ(picture.height, 3000);
    const Rgb orange{250, 120, 10};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(picture.at(5 + x, 7 + y), (x + y) % 2 ? orange : blue);
    // The frame covers x from 5 to 14 and y from 7 to 16. The middle four points lie one pixel
    // outside its left, right, top and bottom edges; the others are opposite corners of the
    // screen.
    for (const auto& [x, y] : {std::pair{0, 0}, {4, 7}, {15, 7}, {5, 6}, {5, 17}, {2999, 2999}})
        EXPECT_EQ(picture.at(x, y), black) << x << ", " << y;
}

TEST_F(ImageFiles, AFileThatDeclaresFarMorePixelsThanItHoldsIsRefusedAtOnce) {
    Image blocks = two_blocks();
    const std::string jpeg = jpeg_of(blocks, dir);
    // FF C0 starts the frame header. The marker, the length and the sample precision take 2 + 2 +
    // 1 bytes, so the height and width begin five bytes after it.
    const size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // No channel to read, for 8192 × 8192 pixels.
    std::string psd = encode_psd(eight_colors());
    // The ten bytes at offset 12 are a 16-bit channel count, here 0, and the 32-bit height and
    // width, each 0x2000.
    psd.replace(12, 10, std::string("\0\0\0\0\x20\0\0\0\x20\0", 10));
    // A frame of 8192 × 8192 pixels in a few bytes, on a screen of that size.
    std::string gif = encode_gif(eight_colors());
    // Both the screen and the frame must be enlarged, so that the frame still fits its screen.
    gif.replace(6, 4, std::string("\0\x20\0\x20", 4));
    gif.replace(gif_frame_size, 4, std::string("\0\x20\0\x20", 4));
    // A screen of 130 million pixels, which the decoder would fill before it found that no frame follows.
    std::string no_frame = encode_gif(eight_colors());
    // In little endian these are 0x7474 × 0x1110, or 29812 × 4368 pixels. The semicolon written
    // next replaces the comma that opened the frame, so the file ends there.
    no_frame.replace(6, 4, std::string("\x74\x74\x10\x11", 4));
    no_frame.replace(gif_frame_size - 5, 1, ";");
    // One small frame on a screen whose pixels the decoder could not hold.
    std::string vast_screen = encode_gif(eight_colors());
    vast_screen.replace(6, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // 24 bytes of pixels for 16384 × 16384.
        {"tga", claiming_side(encode_tga(eight_colors()), 12, 16384, false)},
        // Two blocks' worth of coded data for a million: its end marker comes where they should be.
        {"jpeg", claiming_side(jpeg, frame + 5, 8192, true)},
        // The decoder passes over fill bytes before the start marker.
        {"jpeg after fill bytes", "\xFF\xFF" + claiming_side(jpeg, frame + 5, 8192, true)},
        {"psd without channels", psd},
        {"gif with a vast frame", gif},
        {"gif with a vast screen", vast_screen},
        {"gif without a frame", no_frame},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // A copy is needed because the loader takes a pointer to mutable bytes and the cases are
        // const.
        std::string bytes = file.bytes;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(textures.create_texture_2d_from_memory(reinterpret_cast<u8*>(bytes.data()), bytes.size(),
                                                         true, PF_RGB_U8),
                  nullptr);
        // Reading such a file to its declared end took 11 s and more; 5 s leaves room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST_F(ImageFiles, MemoryBlocksLoadLikeFiles) {
    std::string bytes = encode_psd(eight_colors());
    auto* data = reinterpret_cast<u8*>(bytes.data());
    Texture* flat = textures.create_texture_2d_from_memory(data, bytes.size(), false, PF_RGB_U8);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(pixels_of(*flat).pixels, eight_colors().pixels);
    EXPECT_EQ(flat->get_type(), TEXTURE_TYPE_2D);

    u8* faces[6] = {data, data, data, data, data, data};
    size_t sizes[6] = {bytes.size(), bytes.size(), bytes.size(), bytes.size(), bytes.size(), bytes.size()};
    Texture* cube = textures.create_texture_cube_from_memory(faces, sizes, true);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->get_type(), TEXTURE_TYPE_CUBE);
    // Byte 3 is the red of the second pixel, which is green, so this tells decoded pixels from a
    // face filled with the first colour, red.
    EXPECT_EQ(cube->get_cubemap_image_ptr(CUBEMAP_FACE_NEGATIVE_Z)->get_u8_ptr()[3], 0) << "green's red";

    const size_t listed = textures.get_num_resources();
    // One empty face among five good ones must fail the whole cube, and the count below shows that
    // the faces already decoded leave no texture listed.
    sizes[4] = 0;
    EXPECT_EQ(textures.create_texture_cube_from_memory(faces, sizes, true), nullptr);
    EXPECT_EQ(textures.create_texture_2d_from_memory(data, 10, true, PF_RGB_U8), nullptr);
    EXPECT_EQ(textures.get_num_resources(), listed);
}

TEST_F(ImageFiles, RequestedFormatDecidesChannelsAndAlpha) {
    Picture colors = eight_colors();
    colors.alpha = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::string path = dir.write("alpha.png", encode_png(colors));
    // The first pixel is red with alpha 10. RGBA_U8 and RG_U8 expect that alpha, while BGRA_U8 and
    // RGBA_F32 expect an opaque one. Grey is 0.299 × 255, about 76, and the tolerance of 1 accepts
    // either rounding.
    const struct {
        PIXEL_FORMAT requested;
        std::vector<float> first_pixel; // Bytes, or floats from 0 to 1.
    } cases[] = {
        {PF_RGB_U8, {255, 0, 0}},       {PF_BGR_U8, {255, 0, 0}},         {PF_RGBA_U8, {255, 0, 0, 10}},
        {PF_BGRA_U8, {255, 0, 0, 255}}, {PF_R_U8, {255 * 0.299f + 0.5f}}, {PF_RG_U8, {76, 10}},
        {PF_RGBA_F32, {1, 0, 0, 1}},    {PF_NONE, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        Texture* texture = textures.create_texture_2d_from_file(path.c_str(), false, c.requested);
        ASSERT_NE(texture, nullptr);
        // Without a requested format the result is RGB, even though this file has an alpha
        // channel.
        const PIXEL_FORMAT expected_format = c.requested == PF_NONE ? PF_RGB_U8 : c.requested;
        EXPECT_EQ(texture->get_pixel_format(), expected_format);
        for (size_t i = 0; i < c.first_pixel.size(); ++i) {
            if (expected_format == PF_RGBA_F32)
                EXPECT_FLOAT_EQ(texture->get_pixmap_f32_ptr()[i], c.first_pixel[i]) << i;
            else
                EXPECT_NEAR(texture->get_pixmap_u8_ptr()[i], c.first_pixel[i], 1) << i;
        }
        textures.release_texture(nullptr, texture);
    }
}

TEST_F(ImageFiles, DecodedBuffersGoBackToTheCodecOnceWhenNoTextureUsesThem) {
    const std::string path = dir.write("a.tga", encode_tga(eight_colors()));
    // A reference, so each check sees the current count. Every load in this test passes false for
    // copying, since a copied picture leaves the codec no buffer to take back later.
    int& freed = registered.codec.buffers_freed;

    Texture* reloaded = textures.create_texture_2d_from_file(path.c_str(), false, PF_RGB_U8);
    ASSERT_TRUE(textures.load_texture_2d_from_file(reloaded, path.c_str(), false, PF_RGB_U8));
    EXPECT_EQ(freed, 1) << "the first buffer, once the second replaced it";
    textures.release_texture(nullptr, reloaded);
    EXPECT_EQ(freed, 2);

    Texture* first = textures.create_texture_2d_from_file(path.c_str(), false, PF_RGB_U8);
    Texture* sharer = textures.create_texture();
    // Two textures now show one buffer, so releasing the first must not free it; the count rises
    // when the second goes.
    sharer->share_texture_data(nullptr, first);
    textures.release_texture(nullptr, first);
    EXPECT_EQ(freed, 2) << "the other texture still shows the pixels";
    EXPECT_EQ(pixels_of(*sharer).at(1, 0), green);
    textures.release_texture(nullptr, sharer);
    EXPECT_EQ(freed, 3);

    // The same file six times still decodes into six buffers, one a face, which takes the count
    // from 3 to 9.
    const std::string faces[6] = {path, path, path, path, path, path};
    const char* names[6];
    for (int i = 0; i < 6; ++i) names[i] = faces[i].c_str();
    Texture* cube = textures.create_texture_cube_from_files(names, false);
    ASSERT_NE(cube, nullptr);
    textures.release_texture(nullptr, cube);
    EXPECT_EQ(freed, 9);

    // The material keeps its own hold on the texture, so the manager's release of everything does
    // not free the buffer; removing it from the material drops the last hold.
    Material material;
    material.add_texture(textures.create_texture_2d_from_file(path.c_str(), false, PF_RGB_U8));
    EXPECT_EQ(textures.release_all_textures(nullptr), true);
    EXPECT_EQ(freed, 9) << "the material still holds one";
    material.remove_all_textures();
    EXPECT_EQ(freed, 10);
}

TEST_F(ImageFiles, WrittenJpegReadsBackWithinJpegError) {
    Image gradient;
    // Neither side is a multiple of 8, so the right and bottom blocks are partly outside the
    // picture. The channels peak at 36 × 6 = 216 and 20 × 10 = 200, so no value wraps or clips.
    gradient.create(37, 21, 1, PF_RGB_U8, true, true);
    for (size_t y = 0; y < gradient.height; ++y)
        for (size_t x = 0; x < gradient.width; ++x) {
            const float color[3] = {float(x * 6), float(y * 10), 128};
            gradient.set_pixel_2d_v2(x, y, color);
        }
    expect_near(decode(jpeg_of(gradient, dir)), picture_of(gradient), 6);

    Image blocks = two_blocks();
    Image with_alpha = blocks;
    with_alpha.update_pixel_format(PF_RGBA_U8);
    EXPECT_EQ(jpeg_of(with_alpha, dir), jpeg_of(blocks, dir)) << "alpha is dropped";

    // Floats are held to a tolerance and not to identical bytes, as the conversion back to 8 bits
    // may round.
    Image floats = blocks;
    floats.update_pixel_format(PF_RGB_F32);
    expect_near(decode(jpeg_of(floats, dir)), picture_of(blocks), 3);

    Image grey;
    grey.create(9, 3, 1, PF_R_U8, true, true);
    grey.fill_color_r_u8(90);
    const Picture read = decode(jpeg_of(grey, dir));
    ASSERT_EQ(read.width, 9);
    ASSERT_EQ(read.height, 3);
    // The last pixel, at x = 8, lies in the second block, of which one column is inside the
    // picture.
    EXPECT_THAT(read.at(8, 2), IsAbout({90, 90, 90}, 2));
}

// One test a picture, so that a run that aborts on one still names it.
class BufferEnds : public ImageFiles, public testing::WithParamInterface<EdgesPicture> {};

TEST_P(BufferEnds, CodedDataThatReachTheEndOfTheWritersBufferAreWrittenWhole) {
    const EdgesPicture& picture = GetParam();
    Image edges = vertical_edges(picture);
    const Picture read = decode(jpeg_of(edges, dir));
    ASSERT_EQ(read.width, int(picture.width));
    ASSERT_EQ(read.height, int(picture.height));
    const auto near = [](u8 channel, int source) { return std::abs(channel - source) <= 4; };
    int strays = 0;
    // The source has one byte a pixel, so one index serves both, and each decoded channel must
    // match that grey. Strays are counted so that a bad file gives one failure and not one for
    // every pixel.
    for (size_t i = 0; i < read.pixels.size(); ++i) {
        const int source = edges.get_u8_ptr()[i];
        const Rgb pixel = read.pixels[i];
        strays += !(near(pixel.r, source) && near(pixel.g, source) && near(pixel.b, source));
    }
    EXPECT_EQ(strays, 0);
}

INSTANTIATE_TEST_SUITE_P(EdgePictures, BufferEnds, testing::ValuesIn(edges_that_fill_the_buffer),
                         edges_picture_name);

/// FNV-1a, to pin a file in a line.
u64 checksum(const std::string& bytes) {
    u64 hash = 14695981039346656037ull;
    // The cast matters where char is signed: a byte above 127 would otherwise extend its sign and
    // flip the upper bits of the hash. The multiplication is meant to wrap at 64 bits.
    for (const char c : bytes) hash = (hash ^ static_cast<u8>(c)) * 1099511628211ull;
    return hash;
}

TEST_F(ImageFiles, WrittenJpegBytesStayTheSame) {
    // Partial blocks, smooth and busy areas, every channel: a faster coder must write the very same file.
    Image colour;
    colour.create(53, 29, 1, PF_RGB_U8, true, true);
    Image grey;
    grey.create(29, 11, 1, PF_R_U8, true, true);
    u32 noise = 12345;
    for (size_t y = 0; y < colour.height; ++y)
        for (size_t x = 0; x < colour.width; ++x) {
            // A fixed generator in wrapping 32-bit arithmetic gives the same picture on every
            // platform. It advances once a pixel, so the order of the loops, the seed and the
            // formulas below are all part of the pinned checksums.
            noise = noise * 1103515245u + 12345u;
            u8* p = colour.get_u8_ptr() + 3 * (y * colour.width + x);
            p[0] = u8(x * 4 + (noise >> 28));
            // Flat for the first 20 columns and noisy after them, so one row of blocks has both
            // kinds and the border falls inside a block.
            p[1] = u8(x < 20 ? 250 : (noise >> 16) & 0xFF);
            p[2] = u8(y * 8);
            if (y < grey.height && x < grey.width)
                grey.get_u8_ptr()[y * grey.width + x] = u8(x * y + (noise >> 29));
        }
    EXPECT_EQ(checksum(jpeg_of(colour, dir)), 16503400926867872897u);
    EXPECT_EQ(checksum(jpeg_of(grey, dir)), 4196117330259495827u);
}

TEST_F(ImageFiles, CodedDataStuffsEveryFfByte) {
    Image noise;
    noise.create(64, 64, 1, PF_RGB_U8, true, true);
    noise.fill_with_noise(2000, vec4(0, 0, 0, 1), vec4(1, 1, 1, 1), 7);
    const std::string jpeg = jpeg_of(noise, dir);
    const size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // Coded data begin after the two marker bytes and the 12-byte scan header; the last two bytes
    // of the file are the end marker.
    const size_t data = scan + 2 + 12;
    const size_t end = jpeg.size() - 2;
    EXPECT_EQ(jpeg.substr(end), "\xFF\xD9");
    int stuffed = 0;
    for (size_t i = data; i < end; ++i) {
        if (static_cast<u8>(jpeg[i]) != 0xFF) continue;
        // Within coded data, FF not followed by zero would be read as a marker. Looking one byte
        // ahead stays in range even at the last coded byte, because the end marker follows.
        ASSERT_EQ(jpeg[i + 1], '\0') << "at " << i;
        ++stuffed;
    }
    // Without this the test would pass on a picture whose data happen to contain no FF at all.
    EXPECT_GT(stuffed, 0);
}

TEST_F(ImageFiles, WrittenJpegIsBaselineJfifWithTheStandardTablesAtQuality90) {
    // Decoders take whatever tables a file carries, so only the bytes show a wrong table or segment.
    using Bytes = std::vector<int>;
    const auto append = [](Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); };
    // The start marker, an 18-byte JFIF segment, and the head of the quantisation segment. Its
    // length 0x84 is 132: two length bytes and two tables of 1 + 64 bytes, the first numbered 0.
    Bytes header = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01,
                    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x84, 0x00};
    // The tables of luminance and chrominance scaled to quality 90, in zigzag order.
    append(header, {3,  2,  2,  3,  2,  2,  3,  3,  3,  3,  4,  3,  3,  4,  5,  8,  5,  5,  4,  4,  5,  10,
                    7,  7,  6,  8,  12, 10, 12, 12, 11, 10, 11, 11, 13, 14, 18, 16, 13, 14, 17, 14, 11, 11,
                    16, 22, 16, 17, 19, 20, 21, 21, 21, 12, 15, 23, 24, 22, 20, 24, 18, 20, 21, 20});
    append(header, {0x01, 3, 4, 4, 5, 4, 5, 9, 5, 5, 9, 20, 13, 11, 13});
    // The line above gives table 1's number and its first 14 entries; the other 50 are all 99 in
    // the standard table, which quality 90 scales to 20.
    header.insert(header.end(), 64 - 14, 20);
    // 8 rows and 16 columns, three components sampled 1 x 1, Y on table 0 and the others on table 1.
    append(header, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11,
                    0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xC4, 0x01, 0xA2});
    // Table class and number, 16 counts of codes by length, then the values. The counts add up to
    // 12, so this table takes 1 + 16 + 12 = 29 bytes; the next one has 162 values and takes 179.
    append(header,
           {0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    append(header, {0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04});

    Image blocks = two_blocks();
    const std::string jpeg = jpeg_of(blocks, dir);
    // The sizes of the start marker, JFIF, quantisation, frame, Huffman and scan segments and the
    // end marker, 609 in all. Exceeding them proves that some coded data exist and keeps the
    // indexing below in range.
    ASSERT_GT(jpeg.size(), 2 + 18 + 134 + 19 + 420 + 14 + 2u);
    for (size_t i = 0; i < header.size(); ++i)
        ASSERT_EQ(static_cast<u8>(jpeg[i]), header[i]) << "at byte " << i;

    const size_t huffman = 2 + 18 + 134 + 19;
    // Skips the marker and length, then both luminance tables: 173 + 4 + 29 + 179 = 385.
    const size_t dc_chrominance = huffman + 4 + 29 + 179;
    const Bytes chrominance_counts = {0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < chrominance_counts.size(); ++i)
        EXPECT_EQ(static_cast<u8>(jpeg[dc_chrominance + i]), chrominance_counts[i]) << "at byte " << i;
    const size_t ac_chrominance = dc_chrominance + 29;
    const Bytes ac_counts = {0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77, 0x00, 0x01, 0x02, 0x03};
    for (size_t i = 0; i < ac_counts.size(); ++i)
        EXPECT_EQ(static_cast<u8>(jpeg[ac_chrominance + i]), ac_counts[i]) << "at byte " << i;

    const std::string scan = jpeg.substr(huffman + 2 + 0x1A2, 14); // The length counts its own two bytes.
    // Three components follow the length: 1 uses Huffman tables 0, while 2 and 3 use tables 1. The
    // closing 00 3F 00 is the baseline scan of all coefficients, 0 to 63, in one pass.
    EXPECT_EQ(scan, std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14));
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
}

TEST_F(ImageFiles, WriterRefusesWhatJpegCannotHoldAndReportsFailedWrites) {
    ImageCodecStb codec;
    Image two_channels;
    two_channels.create(4, 4, 1, PF_RG_U8, true, true);
    EXPECT_FALSE(codec.save_image_to_file(&two_channels, dir.path("rg.jpg").c_str()));
    // A refusal must come before the file is opened, or an empty file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path("rg.jpg")));

    Image too_wide;
    // JPEG stores each side in 16 bits, so 65535 is the limit and this width is the first beyond
    // it.
    too_wide.create(65536, 1, 1, PF_R_U8, true, true);
    EXPECT_FALSE(codec.save_image_to_file(&too_wide, dir.path("wide.jpg").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.path("wide.jpg")));

    Image blocks = two_blocks();
    EXPECT_FALSE(codec.save_image_to_file(&blocks, dir.path("no/such/folder.jpg").c_str()));
    // This Linux device opens normally but fails every write for lack of space, which tests the
    // write itself and not the opening. Other systems skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(codec.save_image_to_file(&blocks, "/dev/full"));
    }

    Image empty;
    EXPECT_FALSE(codec.save_image_to_file(&empty, dir.path("empty.jpg").c_str()));
}

TEST_F(ImageFiles, CodecFreesOnlyWhatItHolds) {
    const std::string png = encode_png(eight_colors());
    std::string bytes = png;
    auto* data = reinterpret_cast<u8*>(bytes.data());
    ImageCodecStb codec;

    Image copied;
    ASSERT_TRUE(codec.load_image_from_memory(&copied, data, bytes.size(), true, PF_RGBA_U8));
    EXPECT_EQ(copied.get_u8_ptr()[3], 255) << "opaque alpha for a file without any";
    // The image has its own copy of the pixels, so the codec holds nothing for it and must say so.
    EXPECT_FALSE(codec.free_image_resources(&copied));

    Image held;
    ASSERT_TRUE(codec.load_image_from_memory(&held, data, bytes.size(), false, PF_RGB_U8));
    EXPECT_EQ(held.depth, 1u);
    EXPECT_NE(held.get_u8_ptr(), nullptr);
    EXPECT_TRUE(codec.free_image_resources(&held));
    // The second call finds nothing left to free, so a buffer cannot be returned twice.
    EXPECT_FALSE(codec.free_image_resources(&held));
    EXPECT_FALSE(codec.load_image_from_memory(&held, data, 0, true, PF_RGB_U8));
}

} // namespace
} // namespace omrin::test
