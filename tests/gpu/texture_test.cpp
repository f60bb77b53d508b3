/*
 * Sends textures to OpenGL through the manager, the renderer and the bare creators, and reads them
 * back with plain GL calls to compare with what was sent. A usual path is to create a texture with
 * or without CPU pixels, upload it, change the pixels, and bind it, which sends them again if the
 * record is marked dirty. Other tests go the opposite way, from a framebuffer or render target
 * into CPU pixels and image files. The last part repeats uploads, updates and read-backs for a
 * table of pixel formats, under row alignments chosen to upset rows that are assumed to be tightly
 * packed.
 */
#include "gpu/codec_fixture.h"
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/gpu/texture.h>
#include <omrin/renderer/render_target.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace omrin::test {
namespace {

using Rgba = std::array<u8, 4>;

// Image units keep their bindings in indexed state, which the plain integer query cannot reach.
void get_integer_at(GLenum name, GLuint index, GLint* value) {
    reinterpret_cast<PFNGLGETINTEGERI_VPROC>(gl_function("glGetIntegeri_v"))(name, index, value);
}

// The readers here leave traces: they change the active unit and the texture bound on it, and
// gl_pixels also leaves the pack alignment at 1.
class Textures : public GlTest {
protected:
    Textures() : registered(renderer) {}

    /// A 2D RGBA texture of one colour, with CPU pixels.
    Texture* solid(size_t width, size_t height, Rgba color) {
        // The texture exists only in CPU memory at this point, so a test has to upload it before
        // binding.
        Texture* texture = manager.create_texture_2d(width, height, PF_RGBA_U8, true);
        texture->get_data_ptr()->fill_color_rgba_u8(color[0], color[1], color[2], color[3]);
        return texture;
    }

    /// The RGBA bytes of one level of the texture bound on unit 0 at the target.
    static std::vector<u8> gl_pixels(GLenum target, GLuint texture, int level = 0, GLenum face = 0) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0);
        glBindTexture(target, texture);
        // A cube map is bound as a whole, but its size and pixels are asked for one face at a
        // time, so the two targets differ when a face is given.
        const GLenum image = face ? face : target;
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(image, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(image, level, GL_TEXTURE_HEIGHT, &height);
        // Sized from what GL reports for the level, so a level that does not exist gives an empty
        // vector instead of an error in the read.
        std::vector<u8> bytes(size_t(width) * size_t(height) * 4);
        // With an alignment of 8 left set, a row of 3 texels would take 16 bytes instead of 12 and
        // the read would run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL converts to RGBA here, so a texture without alpha reads back with 255.
        glGetTexImage(image, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    // Asks about level 0, and leaves the texture bound on unit 0 for any read that follows.
    static GLint level_parameter(GLenum target, GLuint texture, GLenum name) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0);
        glBindTexture(target, texture);
        GLint value = 0;
        glGetTexLevelParameteriv(target, 0, name, &value);
        return value;
    }

    // The binding query answers for the active unit, so the asked unit becomes active and stays
    // so.
    static GLuint texture_on(int unit) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
        return GLuint(gl_integer(GL_TEXTURE_BINDING_2D));
    }

    static std::vector<u8> repeat(Rgba color, size_t count) {
        std::vector<u8> bytes;
        for (size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), color.begin(), color.end());
        return bytes;
    }

    /// Left red, right blue, and a green band along the top.
    void clear_to_halves_under_a_green_band() {
        // A clear obeys the scissor box, which lets three clears paint three areas.
        glEnable(GL_SCISSOR_TEST);
        // The green band comes last because it overlaps both halves. GL counts y from the bottom,
        // so rows 48 to 63 are the top of the 64 painted here.
        const struct {
            int x, y, w, h;
            Rgb color;
        } areas[] = {{0, 0, 32, 64, red}, {32, 0, 32, 64, blue}, {0, 48, 64, 16, green}};
        for (const auto& area : areas) {
            glScissor(area.x, area.y, area.w, area.h);
            clear(area.color);
        }
        // Left on, the box of the band would also confine later clears.
        glDisable(GL_SCISSOR_TEST);
    }

    TextureMgr& manager = TextureMgr::get();
    RegisteredCodec registered;
    TempDir dir;
};

constexpr Rgba opaque_red{255, 0, 0, 255}, opaque_blue{0, 0, 255, 255}, opaque_green{0, 255, 0, 255};

TEST_F(Textures, TwoDimensionalTextureUploadsItsPixelsOnce) {
    Texture* texture = manager.create_texture_2d(3, 2, PF_RGB_U8, true);
    const float texel[3] = {10, 20, 30};
    texture->set_texel_2d_v2(2, 1, texel);
    ASSERT_TRUE(texture->upload(renderer));
    EXPECT_TRUE(texture->is_loaded_in_gpu_memory());
    // A clear flag means that GL holds the current pixels and a bind need not send them.
    EXPECT_FALSE(texture->get_data_ptr()->dirty);
    EXPECT_EQ(texture->get_renderer_id(), renderer->get_id());
    EXPECT_TRUE(log.has("OpenGL renderer - texture loaded ok (GL id="));

    const GLuint id = texture->get_data_ptr()->gl_texture_id;
    const std::vector<u8> pixels = gl_pixels(GL_TEXTURE_2D, id);
    // Texel (2, 1) in a picture 3 wide is number 1 * 3 + 2 = 5, and 5 * 4 = 20 is its first byte.
    // The 10, 20 and 30 went in as byte values, not as fractions of 1.
    EXPECT_EQ((Rgba{pixels[20], pixels[21], pixels[22], pixels[23]}), (Rgba{10, 20, 30, 255}));
    // A loaded texture reports success and keeps its GL name, so a second upload is no way to send
    // changed pixels; a dirty record and a bind are.
    EXPECT_TRUE(texture->upload(renderer)) << "already there";
    EXPECT_EQ(texture->get_data_ptr()->gl_texture_id, id);

    ASSERT_TRUE(texture->unload(renderer));
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_FALSE(texture->is_loaded_in_gpu_memory());
}

TEST_F(Textures, UpdateRenewsTheSmallerMipmapLevels) {
    Texture* texture = solid(4, 4, opaque_red);
    ASSERT_TRUE(texture->upload(renderer));
    const GLuint id = texture->get_data_ptr()->gl_texture_id;
    // The levels of a 4 x 4 picture are 4, 2 and 1 texels wide, so level 2 is the single texel
    // that averages them all. Checking it here proves that the chain existed before the update.
    ASSERT_EQ(gl_pixels(GL_TEXTURE_2D, id, 2), repeat(opaque_red, 1));

    const std::vector<u8> blue = repeat(opaque_blue, 16);
    // This changes the CPU copy and marks it dirty. GL still holds the red picture until the bind
    // below sends the new one and renews the levels under it.
    ASSERT_TRUE(texture->update_pixmap_rgba_u8(blue.data()));
    EXPECT_TRUE(texture->get_data_ptr()->dirty);
    ASSERT_TRUE(texture->bind(renderer, 0));
    EXPECT_FALSE(texture->get_data_ptr()->dirty);
    EXPECT_EQ(gl_pixels(GL_TEXTURE_2D, id, 0), blue);
    EXPECT_EQ(gl_pixels(GL_TEXTURE_2D, id, 2), repeat(opaque_blue, 1))
        << "the 1 x 1 level kept the old picture";
}

TEST_F(Textures, BindOfATextureNotOnTheGpuWritesNothing) {
    Texture* uploaded = solid(2, 2, opaque_red);
    ASSERT_TRUE(uploaded->upload(renderer));
    // This stays bound on unit 0 on purpose. If the failing bind below sent its green pixels
    // without a GL texture of its own, they would land in this one.
    ASSERT_TRUE(uploaded->bind(renderer, 0));
    Texture* pending = solid(2, 2, opaque_green);

    EXPECT_FALSE(pending->bind(renderer, 0));
    // The flag has to survive the failed bind, since the pixels have still not been sent.
    EXPECT_TRUE(pending->get_data_ptr()->dirty);
    EXPECT_EQ(gl_pixels(GL_TEXTURE_2D, uploaded->get_data_ptr()->gl_texture_id), repeat(opaque_red, 4));
    // Units count from 0, so the maximum itself is the first number out of range.
    EXPECT_FALSE(pending->bind(renderer, renderer->get_max_texture_image_units())) << "no such unit";
}

TEST_F(Textures, HalfFloatTexturesLoad) {
    // The CPU side holds 32-bit floats even for a 16-bit format. These values are exact in 16
    // bits, which is why the comparison below can ask for equality.
    std::vector<float> pixels = {1, 0.5f, 0.25f, 1, 0, 1, 0, 0.5f};
    Texture* texture = manager.create_texture_2d(2, 1, PF_RGBA_F16, false);
    texture->set_pixmap_f32_ptr(pixels.data());
    ASSERT_TRUE(texture->upload(renderer));
    const GLuint id = texture->get_data_ptr()->gl_texture_id;
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, id, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    std::vector<float> sent(8);
    // Reads from the texture that level_parameter has just left bound on unit 0.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, sent.data());
    EXPECT_EQ(sent, pixels);
    // Takes the pointer out of the texture before the vector it points into goes out of scope.
    texture->set_pixmap_f32_ptr(nullptr);
}

TEST_F(Textures, OneDimensionalAndCubeTexturesUpload) {
    Texture* line = manager.create_texture_1d(6, PF_RGBA_U8, true);
    line->get_data_ptr()->fill_color_rgba_u8(1, 2, 3, 4);
    ASSERT_TRUE(line->upload(renderer));
    EXPECT_TRUE(log.has("texture 1D loaded ok (GL id="));
    EXPECT_EQ(gl_pixels(GL_TEXTURE_1D, line->get_data_ptr()->gl_texture_id), repeat({1, 2, 3, 4}, 6));

    Texture* cube = manager.create_texture_cube(4, PF_RGB_U8, true);
    for (int face = 0; face < 6; ++face)
        cube->get_cubemap_image_ptr(CUBEMAP_FACE(face))->fill_color_rgb_u8(u8(face * 40), 7, 9);
    ASSERT_TRUE(cube->upload(renderer));
    EXPECT_TRUE(log.has("cube texture loaded ok (GL id="));
    for (int face = 0; face < 6; ++face) {
        // The six face targets are consecutive values in GL, and the loop relies on CUBEMAP_FACE
        // counting them in the same order.
        const GLenum side = GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face);
        EXPECT_EQ(gl_pixels(GL_TEXTURE_CUBE_MAP, cube->get_data_ptr()->gl_texture_id, 0, side),
                  repeat({u8(face * 40), 7, 9, 255}, 16))
            << "face " << face;
    }
}

TEST_F(Textures, CompressedTextureReportsItsCompressedSize) {
    Texture* texture = solid(16, 16, opaque_green);
    texture->set_gpu_compression_state(true);
    // Without mipmaps level 0 is the only level, so the size GL gives for that level can be
    // compared with the size of the whole texture.
    texture->gen_mipmaps(false);
    ASSERT_TRUE(texture->upload(renderer));
    const GLuint id = texture->get_data_ptr()->gl_texture_id;
    EXPECT_EQ(level_parameter(GL_TEXTURE_2D, id, GL_TEXTURE_COMPRESSED), GL_TRUE);
    const int size = renderer->texture_get_gpu_memory_size(texture->get_data_ptr());
    EXPECT_EQ(size_t(size), texture->get_gpu_memory_size_compressed());
    EXPECT_EQ(size, level_parameter(GL_TEXTURE_2D, id, GL_TEXTURE_COMPRESSED_IMAGE_SIZE));
    // The plain size goes on counting 4 bytes a texel, 1024 in all, even though the texture is
    // compressed.
    EXPECT_EQ(texture->get_gpu_memory_size(), 16u * 16u * 4u);
    // Opaque green has its channels at the ends of their range, which a compressed block holds
    // without loss.
    EXPECT_THAT(gl_pixels(GL_TEXTURE_2D, id), testing::Each(testing::AnyOf(0, 255)));
}

TEST_F(Textures, SizesTheGpuCannotHoldAreRefusedWithTheirMessage) {
    const int max = renderer->get_max_texture_size();
    // One side over the limit is enough. No CPU pixels are allocated, because the size alone has
    // to stop the upload.
    Texture* wide = manager.create_texture_2d(size_t(max) + 1, 1, PF_RGBA_U8, false);
    EXPECT_FALSE(wide->upload(renderer));
    const std::string limit = std::to_string(max);
    EXPECT_TRUE(log.has("OpenGL renderer - 2D texture loading failed (texture size must be <= " + limit +
                        "x" + limit + ")"));
    Texture* empty = manager.create_texture_2d(0, 0, PF_RGBA_U8, true);
    // The manager does hand out a texture of size zero; it is the upload that refuses it.
    EXPECT_NE(empty, nullptr);
    EXPECT_FALSE(empty->upload(renderer));
    EXPECT_TRUE(log.has("unable to load a 2D texture with no size (0x0)"));
    EXPECT_FALSE(manager.create_texture_cube(0, PF_RGB_U8, false)->upload(renderer));
    EXPECT_TRUE(log.has("unable to load a CUBE texture with no size (0)"));
    // A size of 4 x 4 is well within the limit, so this refusal goes with the rectangle type.
    // Rectangle images are made by gl_texture_rect_create, tested further down.
    EXPECT_FALSE(manager.create_texture_2d_rectangle(4, 4, PF_RGB_U8, true)->upload(renderer));
}

TEST_F(Textures, UnbindingEveryUnitLeavesUnitZeroActive) {
    std::vector<Texture*> textures;
    for (int unit = 0; unit < 3; ++unit) {
        textures.push_back(TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true));
        ASSERT_TRUE(textures.back()->upload(renderer));
        ASSERT_TRUE(textures.back()->bind(renderer, unit));
    }
    ASSERT_TRUE(renderer->texture_unbind_all());
    // Has to come before the loop, as texture_on changes the active unit.
    EXPECT_EQ(gl_integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    for (int unit = 0; unit < 3; ++unit) EXPECT_EQ(texture_on(unit), 0u) << "unit " << unit;
    // The first number past the last unit.
    EXPECT_FALSE(renderer->texture_unbind_unit(renderer->get_max_texture_image_units()));
    for (Texture* texture : textures) TextureMgr::get().release_texture(renderer, texture);
}

TEST_F(Textures, UnbindingAUnitSwitchesOffEveryTextureTarget) {
    // Switching a texture target on and off exists only in the fixed pipeline, where each unit has
    // one such switch per target.
    ONLY_ON(fixed_pipeline);
    const struct {
        TEXTURE_TYPE type;
        GLenum target;
    } targets[] = {{TEXTURE_TYPE_1D, GL_TEXTURE_1D},
                   {TEXTURE_TYPE_2D, GL_TEXTURE_2D},
                   {TEXTURE_TYPE_3D, GL_TEXTURE_3D},
                   {TEXTURE_TYPE_CUBE, GL_TEXTURE_CUBE_MAP},
                   {TEXTURE_TYPE_2D_RECTANGLE, GL_TEXTURE_RECTANGLE}};
    // Only the type of the record is filled in. The test looks at the switches alone and needs no
    // GL texture.
    TextureData record;
    for (const auto& [type, target] : targets) {
        record.type = type;
        // All five are on together before the unbind, which is given a unit number and no type and
        // so cannot know which of them to switch off.
        renderer->set_texture_state(&record, true);
        ASSERT_TRUE(glIsEnabled(target)) << type;
    }
    ASSERT_TRUE(renderer->texture_unbind_unit(0));
    // glIsEnabled answers for the active unit, so these checks need unit 0 to be the active one.
    for (const auto& [type, target] : targets) EXPECT_FALSE(glIsEnabled(target)) << type;
}

// A bare texture holds its image on either target, with or without compression and mipmaps; OpenGL gives a
// rectangle neither mipmaps nor the S3TC formats, so it is made without them rather than left empty.
TEST_F(Textures, BareTexturesHoldTheirImageOnEitherTarget) {
    const std::vector<u8> pixels = repeat(opaque_red, 8 * 8);
    // `levels` is what the texture should end up with, not what was asked for: 8, 4, 2 and 1 make
    // four levels, while a rectangle asked for mipmaps still has one.
    const struct {
        bool rectangle, compress, mipmaps;
        int levels;
    } rows[] = {
        {false, false, true, 4}, {false, true, false, 1}, {true, false, true, 1}, {true, true, false, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << (row.rectangle ? "rectangle" : "2D") << (row.compress ? ", compressed" : "")
                     << (row.mipmaps ? ", mipmaps" : ""));
        const GLenum target = row.rectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
        const u32 id =
            row.rectangle
                ? renderer->gl_texture_rect_create(8, 8, PF_RGBA_U8, row.compress, row.mipmaps, pixels.data())
                : renderer->gl_texture_2d_create(8, 8, PF_RGBA_U8, row.compress, row.mipmaps, pixels.data());
        ASSERT_NE(id, 0u);
        // Mipmaps or a compressed format forced on a rectangle would leave a GL error here, even
        // if a name came back.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Holds for the compressed row too, as pure red comes through the compression unchanged.
        EXPECT_EQ(gl_pixels(target, id), pixels);
        // With four levels 8 >> 3 gives 1, with one level 8 >> 0 gives 8. A level missing in GL
        // reads back empty and fails the size check.
        const size_t last_side = size_t(8) >> (row.levels - 1);
        EXPECT_EQ(gl_pixels(target, id, row.levels - 1).size(), last_side * last_side * 4)
            << "the last level";
        // These names are not held by the manager, so the test deletes them itself.
        renderer->gl_texture_kill(id);
    }

    // One side of zero is enough for a refusal, which is a name of 0. The log line expected for
    // the rectangle carries the name of the 2D creator.
    EXPECT_EQ(renderer->gl_texture_rect_create(0, 4, PF_RGBA_U8, false, false, nullptr), 0u);
    EXPECT_TRUE(
        log.has("OpenGL renderer - gl_texture_2d_create - unable to load a 2D texture with no size (0x4)"));
    const int max = renderer->get_max_texture_size();
    EXPECT_EQ(renderer->gl_texture_2d_create(max + 1, 1, PF_RGBA_U8, false, false, nullptr), 0u);
    const std::string limit = std::to_string(max);
    EXPECT_TRUE(log.has("gl_texture_2d_create - 2D texture loading failed (texture size must be <= " + limit +
                        "x" + limit + ")"));
}

TEST_F(Textures, ImageUnitTakesImageFormatsOnly) {
    ONLY_ON(modern);
    Texture* rgba = solid(2, 2, opaque_red);
    ASSERT_TRUE(rgba->upload(renderer));
    ASSERT_TRUE(rgba->image_bind(renderer, 1, DATA_ACCESS_READ_ONLY));
    GLint name = 0, format = 0, access = 0;
    get_integer_at(GL_IMAGE_BINDING_NAME, 1, &name);
    get_integer_at(GL_IMAGE_BINDING_FORMAT, 1, &format);
    get_integer_at(GL_IMAGE_BINDING_ACCESS, 1, &access);
    // The image unit must hold the texture's own GL name, with the sized format that matches four
    // bytes and with the access that was asked for.
    EXPECT_EQ(GLuint(name), rgba->get_data_ptr()->gl_texture_id);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(access, GL_READ_ONLY);

    Texture* rgb = manager.create_texture_2d(2, 2, PF_RGB_U8, true);
    ASSERT_TRUE(rgb->upload(renderer));
    // The upload of three channels succeeds, so it is only the use as an image that is refused. It
    // goes to unit 2 and leaves the binding on unit 1 for the unbind below.
    EXPECT_FALSE(rgb->image_bind(renderer, 2, DATA_ACCESS_READ_WRITE))
        << "GL has no three-channel image format";

    ASSERT_TRUE(rgba->image_unbind(renderer, 1));
    // Image bindings are separate from texture bindings, so the unbind is checked in the indexed
    // state.
    get_integer_at(GL_IMAGE_BINDING_NAME, 1, &name);
    EXPECT_EQ(name, 0);
}

TEST_F(Textures, BindlessHandlesAreRefusedWithoutTheExtension) {
    // The refusal can only be seen where the driver lacks the extension; elsewhere the test says
    // nothing.
    if (window->is_extension_supported("GL_ARB_bindless_texture")) GTEST_SKIP() << "the driver has them";
    Texture* texture = solid(2, 2, opaque_red);
    ASSERT_TRUE(texture->upload(renderer));
    EXPECT_FALSE(renderer->texture_bindless_make_resident(texture->get_data_ptr()));
    EXPECT_FALSE(renderer->texture_bindless_make_non_resident(texture->get_data_ptr()));
    // The handle stays 0, so a caller can tell from the record that there is none.
    EXPECT_EQ(texture->get_data_ptr()->bindless_handle, 0u);
}

TEST_F(Textures, UpdateFromFileConvertsThePixelsToTheTexturesFormat) {
    // Without CPU pixels the texture cannot follow the file's format, and stays RGBA.
    Texture* texture = solid(4, 2, {9, 9, 9, 9});
    ASSERT_TRUE(texture->upload(renderer));
    // From here on the pixels exist only in GL. The starting value 9 also fills alpha, so the 255
    // expected below can only have come from the update.
    ASSERT_TRUE(manager.free_image_resource(texture));
    const std::string file = dir.write("a.bmp", encode_bmp(eight_colors()));
    // RGB is asked for, but the GL texture already has four channels. The three from the file are
    // widened to fit it.
    ASSERT_TRUE(manager.update_gpu_memory_from_file(renderer, texture, file.c_str(), false, PF_RGB_U8));
    EXPECT_EQ(texture->get_pixel_format(), PF_RGBA_U8);

    const std::vector<u8> pixels = gl_pixels(GL_TEXTURE_2D, texture->get_data_ptr()->gl_texture_id);
    const Picture colors = eight_colors();
    for (int i = 0; i < 8; ++i) {
        const Rgb c = colors.pixels[size_t(i)];
        // Pixel i of the picture is compared with texel i of the texture, four bytes apart.
        EXPECT_EQ((Rgba{pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]}),
                  (Rgba{c.r, c.g, c.b, 255}))
            << "pixel " << i;
    }
    Texture* small = solid(2, 2, opaque_red);
    ASSERT_TRUE(small->upload(renderer));
    // The file's eight pixels do not match a 2 x 2 texture, so the update is refused instead of
    // resizing it.
    EXPECT_FALSE(manager.update_gpu_memory_from_file(renderer, small, file.c_str(), false, PF_RGBA_U8));
}

TEST_F(Textures, ReadBackFillsARecordWithoutPixels) {
    Texture* texture = solid(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(texture->upload(renderer));
    // Leaves a record that knows its size and format but has no pixels, so the read-back has to
    // provide the memory as well.
    ASSERT_TRUE(manager.free_image_resource(texture));
    EXPECT_EQ(texture->get_image_ptr()->get_pixels(), nullptr);
    ASSERT_TRUE(renderer->texture_2d_read_pixels_rgba_u8(texture->get_data_ptr()));
    const u8* read = texture->get_pixmap_u8_ptr();
    EXPECT_EQ(std::vector<u8>(read, read + 16), repeat({1, 2, 3, 4}, 4));
    // Three bytes a pixel would contradict the format of the record, so the format has to match
    // the reader that is called.
    EXPECT_FALSE(renderer->texture_2d_read_pixels_rgb_u8(texture->get_data_ptr())) << "an RGBA record";
}

TEST_F(Textures, FramebufferReadBackRecreatesAnImageTooSmallForIt) {
    clear(magenta);
    Texture* texture = manager.create_texture_2d(2, 2, PF_RGB_U8, true);
    // Cleared by hand, so that the check at the end shows whether the read-back marks the record.
    // Pixels that came from the GPU do not need to be sent back to it.
    texture->get_data_ptr()->dirty = false;
    ASSERT_TRUE(texture->update_pixmap_rgba_u8_from_framebuffer(renderer));
    EXPECT_EQ(texture->get_width(), size_t(width));
    EXPECT_EQ(texture->get_height(), size_t(height));
    EXPECT_EQ(texture->get_pixel_format(), PF_RGBA_U8);
    // The last pixel of the frame shows that the whole frame arrived and not just the part that
    // fitted the old 2 x 2 image.
    const u8* last = texture->get_pixmap_u8_ptr() + (size_t(width) * size_t(height) - 1) * 4;
    EXPECT_EQ((Rgba{last[0], last[1], last[2], last[3]}), (Rgba{255, 0, 255, 255}));
    EXPECT_FALSE(texture->get_data_ptr()->dirty);
    EXPECT_FALSE(texture->update_pixmap_rgba_u8_from_framebuffer(nullptr));
}

TEST_F(Textures, TargetReadBackRecreatesAnImageTooSmallForIt) {
    RenderTarget* target = renderer->render_target_create();
    ASSERT_TRUE(target->create(8, 4, PF_RGBA_U8, false, false, true, 0));
    // The clear goes to whatever is bound, so the target has to be bound around it.
    target->bind();
    renderer->clear_color_buffer_rgba(0, 1, 0, 1);
    target->unbind();
    // Of the target's size, but one byte a pixel, or no pixels at all.
    for (bool allocate : {true, false}) {
        // The size already matches, so width and height alone do not show that the image is too
        // small: one byte a pixel gives 32 bytes, and RGB needs 96.
        Texture* texture = manager.create_texture_2d(8, 4, PF_R_U8, allocate);
        ASSERT_TRUE(texture->update_pixmap_rgb_u8_from_render_target(target, 0));
        EXPECT_EQ(texture->get_width(), 8u);
        EXPECT_EQ(texture->get_pixel_format(), PF_RGB_U8);
        // Pixel 31 of 32 starts at byte 93, so a correct value here means that the enlarged image
        // was filled to its end.
        const u8* last = texture->get_pixmap_u8_ptr() + (8 * 4 - 1) * 3;
        EXPECT_EQ((std::array<u8, 3>{last[0], last[1], last[2]}), (std::array<u8, 3>{0, 255, 0}));
        EXPECT_FALSE(texture->update_pixmap_rgb_u8_from_render_target(nullptr, 0));
    }
    renderer->render_target_kill(target);
}

TEST_F(Textures, TextureOfARenderTargetLeavesItsGlTextureToTheTarget) {
    RenderTarget* target = renderer->render_target_create();
    ASSERT_TRUE(target->create_depth(16, 8, false, false));
    Texture* texture = manager.create_depth_texture_from_render_target(target);
    EXPECT_EQ(texture->get_data_ptr()->gl_texture_id, target->get_depth_texture_id());
    // No upload was made. The texture counts as loaded because it shares the GL name of the
    // target.
    EXPECT_TRUE(texture->is_loaded_in_gpu_memory());
    EXPECT_EQ(texture->get_width(), 16u);
    EXPECT_TRUE(texture->bind(renderer, 2));
    // Releasing gives up only the wrapper. The GL texture must still exist afterwards, since the
    // target goes on using it until it is killed.
    manager.release_texture(renderer, texture);
    EXPECT_TRUE(glIsTexture(target->get_depth_texture_id()));
    renderer->render_target_kill(target);
}

TEST_F(Textures, ScreenshotIsUprightAndWithinJpegError) {
    clear_to_halves_under_a_green_band();
    ASSERT_TRUE(manager.do_screenshot(renderer, dir.path("shot.jpg").c_str()));
    ASSERT_TRUE(manager.do_screenshot(renderer, dir.path("shot.jpg").c_str())) << "into the same buffer";

    const Picture shot = decode(dir.read("shot.jpg"));
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    // JPEG loses some colour and blurs edges, hence the tolerance of 12 and samples taken well
    // inside the areas. Row 4 lies in the green band, which covers the top 16 rows, and row 40
    // lies below it.
    EXPECT_THAT(shot.at(16, 4), IsAbout(green, 12)) << "the top row comes first";
    EXPECT_THAT(shot.at(16, 40), IsAbout(red, 12));
    EXPECT_THAT(shot.at(48, 40), IsAbout(blue, 12));
}

TEST_F(Textures, AReadBackWritesUpsideDownUntilItIsFlipped) {
    clear_to_halves_under_a_green_band();
    // Has no size or pixels yet; the read-back gives it both.
    Texture* texture = manager.create_texture();
    ASSERT_TRUE(texture->update_pixmap_rgba_u8_from_framebuffer(renderer));
    // The read-back's row 0 is the bottom of the frame, and the file's first row is the image's row 0.
    ASSERT_TRUE(manager.write_texture_2d_to_file(texture, dir.path("as_read.jpg").c_str()));
    // Reverses the rows of the CPU image. In a frame 64 rows high, row 4 of the flipped picture
    // was row 59 of the frame, inside the green band.
    ASSERT_TRUE(texture->flip_vertical(false));
    ASSERT_TRUE(manager.write_texture_2d_to_file(texture, dir.path("flipped.jpg").c_str()));
    manager.release_texture(renderer, texture);

    const Picture as_read = decode(dir.read("as_read.jpg"));
    const Picture flipped = decode(dir.read("flipped.jpg"));
    ASSERT_EQ(as_read.height, height);
    ASSERT_EQ(flipped.height, height);
    EXPECT_THAT(as_read.at(16, 4), IsAbout(red, 12)) << "the frame's bottom row is the file's top row";
    EXPECT_THAT(as_read.at(16, 60), IsAbout(green, 12));
    EXPECT_THAT(flipped.at(16, 4), IsAbout(green, 12)) << "upright once flipped";
    // Blue is still on the right, so the flip did not mirror the columns as well.
    EXPECT_THAT(flipped.at(48, 40), IsAbout(blue, 12));
}

// ---- Every pixel format, byte for byte

/// How the test reads a format back: the same bytes as it sent, in the same order.
struct FormatCase {
    PIXEL_FORMAT format;
    GLenum gl_format;
    // Tells Pixels whether to hold floats or bytes. The 16-bit formats say GL_FLOAT too, since
    // their CPU pixels are 32-bit floats.
    GLenum gl_type;
    size_t channels;
    bool sized; ///< Whether the 1D and cube textures keep its pixels (they store R and RG with none).
};

// The read-back test at the end picks entries 0 and 2 by position, so RGB and RGBA bytes have to
// keep those places.
constexpr FormatCase format_cases[] = {
    {PF_RGB_U8, GL_RGB, GL_UNSIGNED_BYTE, 3, true},
    {PF_BGR_U8, GL_BGR, GL_UNSIGNED_BYTE, 3, true},
    {PF_RGBA_U8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true},
    {PF_BGRA_U8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true},
    {PF_RGB_F32, GL_RGB, GL_FLOAT, 3, true},
    {PF_RGBA_F32, GL_RGBA, GL_FLOAT, 4, true},
    {PF_R_F32, GL_RED, GL_FLOAT, 1, true},
    {PF_RGB_F16, GL_RGB, GL_FLOAT, 3, true},
    {PF_RGBA_F16, GL_RGBA, GL_FLOAT, 4, true},
    {PF_R_F16, GL_RED, GL_FLOAT, 1, true},
    {PF_R_U8, GL_RED, GL_UNSIGNED_BYTE, 1, false},
    {PF_RG_U8, GL_RG, GL_UNSIGNED_BYTE, 2, false},
};

/// An exactly sized picture of one format, every value different from its neighbours. The floats are
/// multiples of 1/8 below 128, which 16 bits hold exactly.
class Pixels {
public:
    // `count` is in pixels and is multiplied by the channels. Pictures made with different small
    // seeds differ at each position, so a stale picture cannot pass for a new one.
    Pixels(const FormatCase& format, size_t count, int seed)
        : float_(format.gl_type == GL_FLOAT), channels_(format.channels) {
        const size_t values = count * channels_;
        for (size_t i = 0; i < values; ++i) {
            // Neighbours are 37 apart before the remainder. Seed 1 starts at 102, 139, 176, 213,
            // 250, and the sixth value, 287, wraps to 36 as a byte. As a float the first is 102 /
            // 8 = 12.75, and the largest possible is 1020 / 8 = 127.5.
            const size_t value = i * 37 + size_t(seed) * 101 + 1;
            if (float_)
                floats_.push_back(float(value % 1021) / 8.0f);
            else
                bytes_.push_back(u8(value % 251));
        }
    }

    void* data() { return float_ ? static_cast<void*>(floats_.data()) : bytes_.data(); }

    /// Lends the pixels to an image, which reads them until it is given others.
    void lend_to(Image& image) {
        if (float_)
            image.set_f32_ptr(floats_.data());
        else
            image.set_u8_ptr(bytes_.data());
    }

    /// The bytes of `count` pixels from pixel `first`.
    std::vector<u8> bytes(size_t first, size_t count) const {
        // The size of a pixel on the CPU side, so a 16-bit RGB format counts 12 bytes here and not
        // 6.
        const size_t pixel = channels_ * (float_ ? sizeof(float) : 1);
        const auto* start = float_ ? reinterpret_cast<const u8*>(floats_.data()) : bytes_.data();
        return std::vector<u8>(start + first * pixel, start + (first + count) * pixel);
    }

    // The vectors count single values, so dividing by the channels turns them back into pixels.
    std::vector<u8> all() const { return bytes(0, (float_ ? floats_.size() : bytes_.size()) / channels_); }

private:
    bool float_;
    size_t channels_;
    std::vector<u8> bytes_;
    std::vector<float> floats_;
};

// Works with pixels the test owns and lends to textures, and reads them back in the layout they
// were sent in, where gl_pixels would turn them all into RGBA bytes.
class TextureFormats : public Textures {
protected:
    /// Any row alignment a host may leave set: 8 skews every row whose bytes are not a multiple of 8.
    static void leave_host_alignments() {
        // Five RGB pixels take 15 bytes, which an alignment of 8 rounds up to 16, so each further
        // row would start one byte later. Tests call this again right before the call they check,
        // because gl_bytes and the library may have changed the values since.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_PACK_ALIGNMENT, 8);
    }

    /// The bytes of one image of a texture, tightly packed, read in the case's own format.
    static std::vector<u8> gl_bytes(const FormatCase& format, GLenum target, GLuint texture, size_t count,
                                    GLenum image = 0) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0);
        glBindTexture(target, texture);
        // Half floats are asked for as full floats too, so they compare directly with the CPU
        // pixels.
        const size_t size = format.gl_type == GL_FLOAT ? sizeof(float) : 1;
        std::vector<u8> bytes(count * format.channels * size);
        // Undoes the alignment left by leave_host_alignments, as the buffer has no room for padded
        // rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(image ? image : target, 0, format.gl_format, format.gl_type, bytes.data());
        return bytes;
    }

    /// A texture of the manager's whose pixels are lent by the test.
    Texture* lent_2d(const FormatCase& format, size_t width, size_t height, Pixels& pixels) {
        // Created without pixels of its own, so that it points at the ones from the test. `pixels`
        // has to live until release takes the pointer out again.
        Texture* texture = manager.create_texture_2d(width, height, format.format, false);
        pixels.lend_to(*texture->get_data_ptr());
        return texture;
    }

    // Needs six entries in `faces`, which must outlive the uses of the cube, as each face image
    // points into its own entry.
    Texture* lent_cube(const FormatCase& format, size_t size, std::vector<Pixels>& faces) {
        Texture* texture = manager.create_texture_cube(size, format.format, false);
        for (int face = 0; face < 6; ++face)
            faces[size_t(face)].lend_to(*texture->get_cubemap_image_ptr(CUBEMAP_FACE(face)));
        return texture;
    }

    // The seeds run from `seed` to `seed + 5`, which keeps the faces apart. Lending waits until
    // the vector is complete.
    static std::vector<Pixels> six_faces(const FormatCase& format, size_t size, int seed) {
        std::vector<Pixels> faces;
        for (int face = 0; face < 6; ++face) faces.emplace_back(format, size * size, seed + face);
        return faces;
    }

    // A failure names its face, which tells two faces changed over from a picture that is wrong
    // altogether.
    void expect_cube(const FormatCase& format, Texture* cube, size_t size, const std::vector<Pixels>& faces) {
        for (int face = 0; face < 6; ++face) {
            const GLenum side = GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face);
            EXPECT_EQ(
                gl_bytes(format, GL_TEXTURE_CUBE_MAP, cube->get_data_ptr()->gl_texture_id, size * size, side),
                faces[size_t(face)].all())
                << "face " << face;
        }
    }

    void release(std::initializer_list<Texture*> textures) {
        for (Texture* texture : textures) {
            // Takes the lent pointers out before the manager lets the texture go, since that
            // memory belongs to the test. Both are cleared because the format decides which of
            // them was set.
            texture->get_data_ptr()->set_u8_ptr(nullptr);
            texture->get_data_ptr()->set_f32_ptr(nullptr);
            manager.release_texture(renderer, texture);
        }
    }
};

// Rows 5 and 6 pixels wide, which an alignment of 8 pads in all but the widest formats.
TEST_F(TextureFormats, EveryFormatArrivesByteForByteThroughEachCreator) {
    for (const FormatCase& format : format_cases) {
        // Two widths, as one could hide a fault: 6 RGBA byte pixels are 24 bytes and need no
        // padding, while 5 are 20 and would be padded to 24.
        for (size_t width : {size_t{5}, size_t{6}}) {
            SCOPED_TRACE(testing::Message() << "format " << format.format << ", width " << width);
            const size_t height = 3;
            Pixels pixels(format, width * height, 1);
            const std::vector<u8> sent = pixels.all();

            for (bool pixel_buffer : {true, false}) {
                // A new texture for each path, because uploading one that is already loaded sends
                // nothing.
                Texture* texture = lent_2d(format, width, height, pixels);
                // Chooses between sending through a pixel buffer object and sending straight from
                // memory. The row alignment matters to both.
                texture->get_data_ptr()->use_pixel_buffer = pixel_buffer;
                leave_host_alignments();
                ASSERT_TRUE(texture->upload(renderer));
                EXPECT_EQ(
                    gl_bytes(format, GL_TEXTURE_2D, texture->get_data_ptr()->gl_texture_id, width * height),
                    sent)
                    << (pixel_buffer ? "through a pixel buffer" : "from memory");
                release({texture});
            }

            // The bare creators take the pixels as an argument and have no record, so they are
            // checked apart from the upload.
            for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE}) {
                leave_host_alignments();
                const int w = int(width), h = int(height);
                const u32 id =
                    target == GL_TEXTURE_2D
                        ? renderer->gl_texture_2d_create(w, h, format.format, false, false, pixels.data())
                        : renderer->gl_texture_rect_create(w, h, format.format, false, false, pixels.data());
                ASSERT_NE(id, 0u);
                EXPECT_EQ(gl_bytes(format, target, id, width * height), sent)
                    << (target == GL_TEXTURE_2D ? "bare 2D" : "bare rectangle");
                renderer->gl_texture_kill(id);
            }

            // The one and two channel byte formats stop here, after their 2D and rectangle checks.
            if (!format.sized) continue;
            Texture* line = manager.create_texture_1d(width, format.format, false);
            Pixels line_pixels(format, width, 2);
            line_pixels.lend_to(*line->get_data_ptr());
            leave_host_alignments();
            ASSERT_TRUE(line->upload(renderer));
            EXPECT_EQ(gl_bytes(format, GL_TEXTURE_1D, line->get_data_ptr()->gl_texture_id, width),
                      line_pixels.all())
                << "1D";

            // The cube's faces are square, `width` on each side, with seeds 3 to 8.
            std::vector<Pixels> faces = six_faces(format, width, 3);
            Texture* cube = lent_cube(format, width, faces);
            leave_host_alignments();
            ASSERT_TRUE(cube->upload(renderer));
            expect_cube(format, cube, width, faces);
            release({line, cube});
        }
    }
}

TEST_F(TextureFormats, EveryFormatArrivesByteForByteThroughEachUpdate) {
    // Seven pixels a row leave RGB bytes at 21, which an alignment of 8 would pad to 24.
    const size_t width = 7, height = 4;
    for (const FormatCase& format : format_cases) {
        SCOPED_TRACE(testing::Message() << "format " << format.format);
        Pixels first(format, width * height, 1);
        Texture* texture = lent_2d(format, width, height, first);
        ASSERT_TRUE(texture->upload(renderer));
        TextureData& data = *texture->get_data_ptr();
        const GLuint id = data.gl_texture_id;

        // The whole picture again, as a bind re-sends an edited texture.
        Pixels second(format, width * height, 2);
        // New pixels alone do not reach GL. The flag set next is what makes the bind send them.
        second.lend_to(data);
        data.dirty = true;
        leave_host_alignments();
        ASSERT_TRUE(texture->bind(renderer, 0));
        // From here on `expected` mirrors the GL image: it starts as the second picture and is
        // patched after each partial update.
        std::vector<u8> expected = second.all();
        EXPECT_EQ(gl_bytes(format, GL_TEXTURE_2D, id, width * height), expected) << "the whole picture";

        // A rectangle of 3 x 2 at (2, 1) takes the first six pixels of the record, then one of 5 x 3 at
        // (1, 0) the caller's own.
        Pixels third(format, width * height, 3);
        third.lend_to(data);
        // The flag is clear since the last bind, so this one sends nothing of the third picture.
        // Outside the rectangle GL must still hold the second.
        ASSERT_TRUE(texture->bind(renderer, 0));
        leave_host_alignments();
        // The row offset comes before the column offset: 1 is y and 2 is x, followed by the width
        // 3 and the height 2.
        ASSERT_TRUE(renderer->texture_2d_update(&data, 1, 2, 3, 2, true));
        // Derived from the bytes themselves: 84 bytes over 28 pixels give 3 for RGB bytes.
        const size_t pixel_bytes = expected.size() / (width * height);
        // Copies tightly packed rows into the mirror. For 3 x 2 at (2, 1) in a picture 7 wide, the
        // first row goes to pixels 9 to 11 and the second to 16 to 18.
        const auto place = [&](const std::vector<u8>& rows, size_t x, size_t y, size_t w, size_t h) {
            for (size_t row = 0; row < h; ++row)
                std::copy_n(rows.begin() + std::ptrdiff_t(row * w * pixel_bytes), w * pixel_bytes,
                            expected.begin() + std::ptrdiff_t(((y + row) * width + x) * pixel_bytes));
        };
        // The six pixels are the first ones of the record, one after another, and not those that
        // lie at (2, 1) in it.
        place(third.bytes(0, 6), 2, 1, 3, 2);
        EXPECT_EQ(gl_bytes(format, GL_TEXTURE_2D, id, width * height), expected) << "part from the record";

        Pixels own(format, 5 * 3, 4);
        ASSERT_TRUE(texture->bind(renderer, 0));
        leave_host_alignments();
        // Here y is 0 and x is 1. The rectangle covers the earlier one completely, so it also
        // shows that the newer pixels win.
        ASSERT_TRUE(renderer->texture_2d_update_from_pixels(&data, 0, 1, 5, 3, false, own.data()));
        place(own.all(), 1, 0, 5, 3);
        EXPECT_EQ(gl_bytes(format, GL_TEXTURE_2D, id, width * height), expected) << "part from the caller";
        // `data` and `id` belong to this texture and must not be used after this.
        release({texture});

        if (!format.sized) continue;
        Pixels line_pixels(format, width, 5);
        Texture* line = manager.create_texture_1d(width, format.format, false);
        line_pixels.lend_to(*line->get_data_ptr());
        ASSERT_TRUE(line->upload(renderer));
        Pixels new_line(format, width, 6);
        new_line.lend_to(*line->get_data_ptr());
        line->get_data_ptr()->dirty = true;
        leave_host_alignments();
        ASSERT_TRUE(line->bind(renderer, 0));
        EXPECT_EQ(gl_bytes(format, GL_TEXTURE_1D, line->get_data_ptr()->gl_texture_id, width), new_line.all())
            << "1D";

        std::vector<Pixels> faces = six_faces(format, width, 7);
        Texture* cube = lent_cube(format, width, faces);
        ASSERT_TRUE(cube->upload(renderer));
        // Seeds 13 to 18 follow the 7 to 12 of the first set, so none of the new faces equals an
        // old one.
        std::vector<Pixels> new_faces = six_faces(format, width, 13);
        for (int face = 0; face < 6; ++face)
            new_faces[size_t(face)].lend_to(*cube->get_cubemap_image_ptr(CUBEMAP_FACE(face)));
        // One flag on the cube's own record stands for all six faces; the face images are not
        // marked.
        cube->get_data_ptr()->dirty = true;
        leave_host_alignments();
        ASSERT_TRUE(cube->bind(renderer, 0));
        expect_cube(format, cube, width, new_faces);
        release({line, cube});
    }
}

TEST_F(TextureFormats, ReadBackOfAnOddWidthArrivesByteForByte) {
    // RGB and RGBA bytes, the two formats that have a reader. Five RGB pixels make a row of 15
    // bytes, which a pack alignment of 8 would stretch to 16.
    for (const FormatCase& format : {format_cases[0], format_cases[2]}) {
        SCOPED_TRACE(testing::Message() << "format " << format.format);
        Pixels pixels(format, 5 * 3, 1);
        Texture* texture = lent_2d(format, 5, 3, pixels);
        ASSERT_TRUE(texture->upload(renderer));
        // Takes the lent pixels away, so the read-back has to supply its own and the comparison
        // cannot be between the sent pixels and themselves.
        texture->get_data_ptr()->set_u8_ptr(nullptr);
        leave_host_alignments();
        ASSERT_TRUE(format.channels == 3 ? renderer->texture_2d_read_pixels_rgb_u8(texture->get_data_ptr())
                                         : renderer->texture_2d_read_pixels_rgba_u8(texture->get_data_ptr()));
        const u8* read = texture->get_pixmap_u8_ptr();
        EXPECT_EQ(std::vector<u8>(read, read + 5 * 3 * format.channels), pixels.all());
        // The pixels in the record no longer come from the test, so the texture goes back to the
        // manager without first clearing the pointer as release does.
        manager.release_texture(renderer, texture);
    }
}

} // namespace
} // namespace omrin::test
