/*
 * Tests the font class along its two routes to the screen. Bitmap fonts are followed from
 * descriptor and page image, through the queue of texts and the mesh built from it, to pixels read
 * back from the window. System fonts are made from a named face and drawn through display lists,
 * with checks on the pixels and on the OpenGL state left behind. The two fixtures each hold one
 * reference to their font and drop it at the end, unless the test has already done so and set the
 * pointer to null.
 */
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/aids/font.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/mesh_data.h>

#include <cstring>
#include <string>

namespace omrin::test {

// Declared outside the unnamed namespace: inside it the name would be local to this file and could
// not refer to a definition elsewhere.
extern const bool platform_has_system_fonts;

namespace {

// A 16 x 16 page: glyph 'A' is its white left half, 'B' its red right half. A space has no picture but
// advances; the glyph 233 is set too, to show that bytes above 127 index the table as unsigned values.
constexpr const char* descriptor = R"(<?xml version="1.0"?>
<font>
  <info face="Test" padding="1,2,3,4" spacing="5,6"/>
  <common lineHeight="16" base="13" scaleW="16" scaleH="16"/>
  <pages><page id="0" file="page.bmp"/><page id="1" file="second.bmp"/></pages>
  <pages><page id="0" file="other.bmp"/></pages>
  <chars count="5">
    <char id="65" x="0" y="0" width="8" height="16" xoffset="0" yoffset="0" xadvance="8"/>
    <char id="66" x="8" y="0" width="8" height="16" xoffset="-1" yoffset="2" xadvance="9" page="0"/>
    <char id="32" x="0" y="0" width="0" height="0" xadvance="3"/>
    <char id="233" x="8" y="0" width="4" height="4" xadvance="4"/>
    <char id="300" x="9" y="9" width="9" height="9" xadvance="9"/>
    <char x="1" y="1" width="2" height="2" xadvance="7"/>
  </chars>
</font>)";

// Every row is alike, so this page proves the split across x but cannot show which way up the rows
// are read. A later test uses a page split by rows for that.
Picture two_colour_page() {
    Picture page{16, 16, {}, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) page.pixels.push_back(x < 8 ? white : red);
    return page;
}

TEST(FontDescriptor, EveryFieldIsReadAndOnlyTheFirstPageCounts) {
    Font font;
    EXPECT_STREQ(font.bm_get_charset_image_filename(), "");
    ASSERT_TRUE(font.bm_load_charset_from_memory(descriptor));
    const FontCharset& set = *font.bm_get_charset();
    EXPECT_EQ(set.padding[3], 4);
    EXPECT_EQ(set.spacing[0], 5);
    EXPECT_EQ(set.spacing[1], 6);
    EXPECT_EQ(set.line_height, 16);
    EXPECT_EQ(set.base, 13);
    EXPECT_EQ(set.scale_w, 16);
    EXPECT_STREQ(font.bm_get_charset_image_filename(), "page.bmp") << "no later page or pages replaces it";
    EXPECT_EQ(set.glyphs[66].x, 8);
    EXPECT_EQ(set.glyphs[66].xoffset, -1);
    EXPECT_EQ(set.glyphs[66].yoffset, 2);
    EXPECT_EQ(set.glyphs[66].xadvance, 9);
    EXPECT_EQ(set.glyphs[233].width, 4);
    EXPECT_EQ(set.glyphs[0].xadvance, 7) << "a char without an id is glyph 0";
    // Cut down to eight bits, 300 would land on glyph 44. No other char in the descriptor is 9
    // wide, so a 9 in the table could only come from it.
    for (int c = 0; c < 256; ++c) EXPECT_NE(set.glyphs[c].width, 9) << "id 300 is skipped, not wrapped";
}

TEST(FontDescriptor, ABrokenOrMissingDescriptorKeepsTheGlyphsLoaded) {
    TempDir dir;
    Font font;
    ASSERT_TRUE(font.bm_load_charset(dir.write("font.fnt", descriptor).c_str()));
    // The first text carries a scaleW of 3 before its mismatched closing tag, so a reader that
    // stored values as it went would leave 3 instead of 16.
    for (const char* broken : {"<font><common scaleW=\"3\"></font>", "", "just text"}) {
        EXPECT_FALSE(font.bm_load_charset_from_memory(broken)) << broken;
        EXPECT_EQ(font.bm_get_charset()->scale_w, 16) << broken;
    }
    EXPECT_FALSE(font.bm_load_charset(dir.path("absent.fnt").c_str()));
    EXPECT_FALSE(font.bm_load_charset(nullptr));
    EXPECT_FALSE(font.bm_load_charset_from_memory(nullptr));
    EXPECT_STREQ(font.bm_get_charset_image_filename(), "page.bmp");
}

TEST(FontQueue, AFullQueueRefusesUntilItIsReset) {
    Font font;
    // Fills the queue to its limit of 512. The next text is refused although it comes through the
    // 3D call, so both kinds count against the same limit.
    for (int i = 0; i < 512; ++i) ASSERT_TRUE(font.bm_draw_text_2df(i, 0, 1, 1, 1, 1, "%d", i));
    EXPECT_FALSE(font.bm_draw_text_3d(0, 0, 0, 1, 1, 1, 1, "513th"));
    EXPECT_EQ(font.bm_get_num_queued_texts(), 512u);
    font.bm_draw_reset();
    EXPECT_TRUE(font.bm_draw_text_2d(0, 0, 1, 1, 1, 1, "again"));
    EXPECT_FALSE(font.bm_draw_text_2d(0, 0, 1, 1, 1, 1, nullptr));
    // Only the text after the reset counts; the null one was refused without taking a place.
    EXPECT_EQ(font.bm_get_num_queued_texts(), 1u);
}

// Turns window pixels into clip space for a 64 x 64 window, with y running down as negative
// numbers. Text row 20 is y = -20, which gives -20 / 32 + 1 = 0.375, or 44 pixels above the bottom
// edge; the first row below that edge is window row 43, which is 63 - 20.
constexpr const char* text_program_150 = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_TexCoord0; in vec4 omrin_Color;
out vec2 uv; out vec4 shade;
void main() {
  uv = omrin_TexCoord0.xy; shade = omrin_Color;
  gl_Position = vec4(omrin_Position.x / 32.0 - 1.0, omrin_Position.y / 32.0 + 1.0, 0.0, 1.0);
}
[Pixel_Shader]
#version 150
uniform sampler2D tex0; in vec2 uv; in vec4 shade; out vec4 frag;
void main() { frag = texture(tex0, uv) * shade; }
)";

// The same mapping for a 2.1 context. Position, texture coordinate and colour arrive through the
// built-in attributes here, not through the library's names.
constexpr const char* text_program_120 = R"(
[Vertex_Shader]
#version 120
varying vec2 uv;
void main() {
  uv = gl_MultiTexCoord0.xy; gl_FrontColor = gl_Color;
  gl_Position = vec4(gl_Vertex.x / 32.0 - 1.0, gl_Vertex.y / 32.0 + 1.0, 0.0, 1.0);
}
[Pixel_Shader]
#version 120
uniform sampler2D tex0; varying vec2 uv;
void main() { gl_FragColor = texture2D(tex0, uv) * gl_Color; }
)";

/// A font with the descriptor and page above, drawn in window pixels from the top left.
class BitmapText : public GlTest {
protected:
    // Loads both halves that a bitmap font needs, the glyph table and the page picture, and picks
    // the program text that the context can compile. The reference taken first is the one that the
    // destructor gives back.
    BitmapText() {
        font->add_ref();
        EXPECT_TRUE(font->bm_load_charset_from_memory(descriptor));
        page = encode_bmp(two_colour_page());
        EXPECT_TRUE(font->bm_load_charset_texture_from_memory(renderer, bytes(), page.size()));
        const char* text = context_is(gl_2_1) ? text_program_120 : text_program_150;
        program =
            GpuProgramMgr::get().create_gpu_program_from_memory(renderer, text, std::strlen(text), "text");
    }
    ~BitmapText() override {
        // Null when the test has released the font itself.
        if (font) font->release(renderer);
    }

    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(page.data()); }

    // Writes the queued texts into the mesh, either through a mapped buffer or from the CPU copy,
    // then draws them and reads the window back. The update has to come before the render, which
    // draws what the mesh holds.
    Frame draw(bool map_buffer) {
        clear();
        EXPECT_TRUE(font->bm_update_vb(renderer, map_buffer));
        EXPECT_TRUE(program && program->bind(renderer));
        // A sampler uniform starts at 0, so tex0 reads unit 0 without being set.
        font->bm_get_charset_texture()->bind(renderer, 0);
        font->bm_render_vb(renderer);
        program->unbind(renderer);
        return read();
    }

    Font* font = new Font;
    std::string page;
    GpuProgram* program = nullptr;
};

TEST_F(BitmapText, QueuedTextShowsEachGlyphWhereThePenLeavesIt) {
    // Both ways of filling the buffer must give the same picture.
    for (bool map_buffer : {false, true}) {
        SCOPED_TRACE(map_buffer ? "mapped buffer" : "CPU copy");
        // The font outlives each pass: without the reset, the second would draw the first pass's
        // texts as well.
        font->bm_draw_reset();
        font->bm_draw_text_2d(10, 20, 1, 1, 1, 1, "AB");
        font->bm_draw_text_2d(40, 4, 0, 1, 1, 1, "A");
        const Frame frame = draw(map_buffer);
        // Rows of the window count from the bottom: text row r is window row 63 - r.
        EXPECT_EQ(frame.pixel(13, 63 - 28), white) << "A fills x 10 to 17, rows 20 to 35";
        // 'A' advances the pen from 10 to 18, and the xoffset of -1 puts B at x 17 to 24. Its
        // yoffset of 2 moves it to rows 22 to 37.
        EXPECT_EQ(frame.pixel(21, 63 - 30), red) << "B, one pixel left of the pen at 18, two rows down";
        EXPECT_EQ(frame.pixel(26, 63 - 30), black) << "B ends at 24";
        // Row 40 is below the last row of 'A', which is 35.
        EXPECT_EQ(frame.pixel(13, 63 - 40), black);
        // The page is white under 'A', so the text colour (0, 1, 1) comes through unchanged.
        EXPECT_EQ(frame.pixel(44, 63 - 10), cyan) << "each text keeps its own colour";
    }
}

TEST_F(BitmapText, ThePageIsReadWithTheDescriptorsRowZeroAtTheBottomOfTheFile) {
    // The file's top eight rows are white, its bottom eight red; 'A' takes rows 0 to 7 of the descriptor.
    Picture split{16, 16, {}, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) split.pixels.push_back(y < 8 ? white : red);
    page = encode_bmp(split);
    ASSERT_TRUE(font->bm_load_charset_texture_from_memory(renderer, bytes(), page.size()));
    // Replaces the glyph table but leaves the page just loaded in place. 'A' is now 8 x 8, so it
    // samples only one of the two colours.
    font->bm_load_charset_from_memory(
        R"(<font><common scaleW="16" scaleH="16"/><chars><char id="65" width="8" height="8"/></chars></font>)");
    font->bm_draw_text_2d(10, 20, 1, 1, 1, 1, "A");
    // The glyph covers text rows 20 to 27, so row 23 is inside it. A page read the other way up
    // would show white here.
    EXPECT_EQ(draw(false).pixel(13, 63 - 23), red);
}

TEST_F(BitmapText, GlyphsAreScaledAndASpaceAddsTheSpacing) {
    // Scale 2 doubles the sizes, offsets, advances and spacing, while the texture coordinates stay
    // as they were.
    font->bm_set_scale(2);
    font->bm_draw_text_3d(0, 0, 0.5f, 1, 1, 1, 1, "B B\xE9");
    ASSERT_TRUE(font->bm_update_vb(renderer, false));
    MeshData* data = font->bm_get_text_mesh()->get_mesh_data();
    ASSERT_NE(data, nullptr);
    // Four characters at six vertices each: the space takes its six too, although it has no
    // picture.
    EXPECT_EQ(data->draw_end, 24u);
    const Vertex& first = *data->get_vertex(0);
    // The offsets doubled: x is 2 * -1, and y is 2 * 2 downwards, hence -4.
    EXPECT_FLOAT_EQ(first.position.x, -2);
    EXPECT_FLOAT_EQ(first.position.y, -4);
    EXPECT_FLOAT_EQ(first.position.z, 0.5f);
    // The left edge of B is pixel 8 of 16. Row 0 of the descriptor is at v = 1, so v falls as the
    // rows go down.
    EXPECT_FLOAT_EQ(first.uv0.x, 0.5f);
    EXPECT_FLOAT_EQ(first.uv0.y, 1);
    // The opposite corner of the first quad: 16 right of -2 and 32 below -4, with the glyph's size
    // of 8 x 16 doubled.
    const Vertex& corner = *data->get_vertex(2);
    EXPECT_FLOAT_EQ(corner.position.x, 14);
    EXPECT_FLOAT_EQ(corner.position.y, -36);
    EXPECT_FLOAT_EQ(corner.uv0.x, 1);
    EXPECT_FLOAT_EQ(corner.uv0.y, 0);
    // B advances 18, the space 6 and its spacing 10: the second B starts at 34 - 2.
    EXPECT_FLOAT_EQ(data->get_vertex(12)->position.x, 32);
    // Vertex 18 opens the fourth character. Its width of 4 doubles to 8, which also shows that
    // byte 0xE9 was read as 233 and not as a negative index.
    EXPECT_FLOAT_EQ(data->get_vertex(20)->position.x - data->get_vertex(18)->position.x, 8) << "glyph 233";
}

TEST_F(BitmapText, TheMeshGrowsInStepsOfAThousandCharacters) {
    EXPECT_TRUE(font->bm_alloc_vb(renderer, 500));
    EXPECT_EQ(font->bm_get_vb_capacity(), 1000u);
    // Six vertices for each of the 1000 characters.
    EXPECT_EQ(font->bm_get_text_mesh()->get_mesh_data()->get_num_vertices(), 6000u);
    // More than the 1000 held, so the mesh grows, and to more than was asked for. The request for
    // 900 after it already fits and does not shrink the mesh.
    EXPECT_TRUE(font->bm_alloc_vb(renderer, 1500));
    EXPECT_EQ(font->bm_get_vb_capacity(), 2500u);
    EXPECT_TRUE(font->bm_alloc_vb(renderer, 900));
    EXPECT_EQ(font->bm_get_vb_capacity(), 2500u);

    Font bare;
    EXPECT_FALSE(bare.bm_alloc_vb(renderer, 1)) << "no descriptor or page";
    // Queueing needs no descriptor, so there is a text waiting when the update is refused.
    bare.bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A");
    EXPECT_FALSE(bare.bm_update_vb(renderer, true)) << "nothing is written without room for it";
    EXPECT_FALSE(font->bm_update_vb(nullptr, false));
}

TEST_F(BitmapText, AnUnreadablePageIsRefusedAndTheHeldOneReplaced) {
    Texture* held = font->bm_get_charset_texture();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(font->bm_load_charset_texture(renderer, nullptr));
    EXPECT_EQ(font->bm_get_charset_texture(), held) << "a null name changes nothing";
    unsigned char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Unlike the null name, unreadable bytes cost the font its page: the load fails and no texture
    // is left in its place.
    EXPECT_FALSE(font->bm_load_charset_texture_from_memory(renderer, junk, sizeof junk));
    EXPECT_EQ(font->bm_get_charset_texture(), nullptr);
    // The font's page was the only texture held, so a count of zero means that its reference went
    // back to the manager.
    EXPECT_EQ(TextureMgr::get().get_num_resources(), 0u) << "the old page was given back";
}

TEST_F(BitmapText, ReleasedBeforeOrAfterTheManagersStopNothingIsLeft) {
    font->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "AB");
    // Drawn for its side effect: the vertex buffer has to exist before its release can be checked.
    draw(true);
    // Kept as a plain number, because the mesh that holds it goes away with the font.
    const u32 buffer = font->bm_get_text_mesh()->get_mesh_data()->gpu.vertices.id;
    ASSERT_TRUE(GL_CALL(glIsBuffer)(buffer));
    // The texture manager lets go of the page first, as at the library's stop.
    TextureMgr::get().stop(renderer);
    Object* parent = new Object;
    parent->add_ref();
    // The parent holds a reference of its own, so the font survives the release below and ends
    // only when the parent does.
    parent->add_child(font);
    font->release(renderer);
    // Keeps the fixture's destructor from releasing it a second time.
    font = nullptr;
    parent->release(renderer);
    EXPECT_FALSE(GL_CALL(glIsBuffer)(buffer));

    // A font that never loaded or drew anything has nothing to free, and its release must cope
    // with that.
    Font* unused = new Font;
    unused->add_ref();
    unused->release(renderer);
}

// Holds a font without glyphs; each test makes them itself, as the outcome depends on the platform
// and the context.
class SystemFont : public GlTest {
protected:
    ~SystemFont() override {
        if (font) font->release(renderer);
    }
    Font* font = [] {
        auto* made = new Font;
        made->add_ref();
        return made;
    }();
};

TEST_F(SystemFont, TextIsDrawnBelowItsPositionInTheGivenColour) {
    const bool made = font->bitmap_font_win32_create(renderer, window, "Arial", 14);
    // Read before the branch below, so a refused creation is held to the same rule as a successful
    // one.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "making the glyphs leaves no error behind";
    if (!platform_has_system_fonts || !context_is(fixed_pipeline)) {
        EXPECT_FALSE(made) << "no system fonts, or no fixed-function pipeline";
        EXPECT_EQ(font->get_font_data()->display_list_base, 0u);
        return;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(font->get_renderer_id(), renderer->get_id());
    font->set_viewport_info(0, 0, width, height);
    // Switched on beforehand so that the check after drawing can tell that the call turned
    // blending off.
    glEnable(GL_BLEND);
    ASSERT_TRUE(font->bitmap_font_win32_renderf(renderer, window, 4, 30, 0, 1, 0, 1, "%s", "WW"));
    const Frame frame = read();
    const PixelBox box = frame.bounds();
    ASSERT_GT(frame.count(green), 0);
    EXPECT_EQ(frame.count_other_than(black), frame.count(green)) << "bitmaps have no shades";
    EXPECT_GE(box.left, 3) << "the raster position is one pixel left of x";
    // Frame rows count from the bottom, so a text starting at row 30 may reach window row 33 at
    // most. With a height of 14, its top must also be no lower than row 19.
    EXPECT_LE(box.top, 63 - 30) << "below the given top";
    EXPECT_GE(box.top, 63 - 30 - 14);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    // The text colour has red 0 and green 1, a sum of 1; a sum of 2 shows that the colour was set
    // back after the text.
    EXPECT_EQ(color[1] + color[0], 2.0f) << "white again";

    // A length of zero is refused, and so is a null window.
    EXPECT_FALSE(font->bitmap_font_win32_render(renderer, window, 0, 0, 1, 1, 1, 1, "", 0));
    EXPECT_FALSE(font->bitmap_font_win32_render(renderer, nullptr, 0, 0, 1, 1, 1, 1, "A", 1));
    clear();
    // The call succeeds all the same: a byte without a glyph is not an error, it just leaves no
    // pixels.
    ASSERT_TRUE(font->bitmap_font_win32_render(renderer, window, 4, 30, 1, 1, 1, 1, "\xFF", 1));
    EXPECT_EQ(read().count_other_than(black), 0) << "byte 255 has no glyph";
}

TEST_F(SystemFont, ARunOfTextsAndAPlacedTextLandWhereAskedAndLeaveTheStateBalanced) {
    if (!platform_has_system_fonts) GTEST_SKIP() << "no system fonts here";
    ONLY_ON(fixed_pipeline);
    ASSERT_TRUE(font->bitmap_font_win32_create(renderer, window, nullptr, 14));
    font->set_viewport_info(0, 0, width, height);
    FontData* data = font->get_font_data();
    // Begin and end enclose the whole run, and each text between them brings its own position and
    // colour. The two colours let one frame show where each text landed.
    ASSERT_TRUE(renderer->bitmap_font_win32_render_begin(data));
    EXPECT_TRUE(renderer->bitmap_font_win32_render_text(data, 4, 10, 1, 0, 0, 1, "I", 1));
    EXPECT_TRUE(renderer->bitmap_font_win32_render_text(data, 40, 30, 0, 1, 0, 1, "I", 1));
    EXPECT_TRUE(renderer->bitmap_font_win32_render_end());
    const Frame frame = read();
    const PixelBox first = frame.bounds_of(red);
    const PixelBox second = frame.bounds_of(green);
    EXPECT_GE(first.left, 3);
    EXPECT_LT(first.right, 20);
    EXPECT_LE(first.top, 63 - 10);
    EXPECT_GE(first.top, 63 - 10 - 14);
    EXPECT_GE(second.left, 39) << "the second text, at its own place";
    EXPECT_LE(second.top, 63 - 30);
    EXPECT_GE(second.top, 63 - 30 - 14);
    // OpenGL's attribute stack is empty at depth 0, while its matrix stacks start at depth 1.
    // Other numbers would mean a push without its pop.
    EXPECT_EQ(gl_integer(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(gl_integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(gl_integer(GL_PROJECTION_STACK_DEPTH), 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width) << "the viewport is put back";
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    // The last text was green, with a sum of 1, so a sum of 3 cannot be left over from it.
    EXPECT_EQ(color[0] + color[1] + color[2], 3.0f) << "white again";

    // Through the matrices: with both at identity, (0.5, 0.5, 0) is three quarters up and across.
    clear();
    ASSERT_TRUE(renderer->bitmap_font_win32_render_3d(data, 0.5f, 0.5f, 0, 0, 0, 1, 1, "I", 1));
    const PixelBox placed = read().bounds_of(blue);
    // 0.5 maps to (0.5 + 1) * 32 = 48 in the 64-pixel window; the bound of 47 allows one pixel to
    // the left.
    EXPECT_GE(placed.left, 47);
    EXPECT_GE(placed.bottom, 47) << "the baseline is at the placed point";
    EXPECT_LT(placed.top, 63);
}

TEST_F(SystemFont, MadeAgainItFreesTheGlyphsItHad) {
    if (!platform_has_system_fonts) GTEST_SKIP() << "no system fonts here";
    ONLY_ON(fixed_pipeline);
    ASSERT_TRUE(font->bitmap_font_win32_create(renderer, window, nullptr, 14));
    // Kept for the end, when the font no longer knows its first set of glyphs.
    const GLuint first = font->get_font_data()->display_list_base;
    ASSERT_TRUE(font->bitmap_font_win32_create(renderer, window, nullptr, 20));
    const GLuint second = font->get_font_data()->display_list_base;
    font->release(renderer);
    font = nullptr;
    // Asked only after the release: OpenGL may hand out freed names again, so the second base can
    // equal the first, and until then a list of that name could rightly exist.
    EXPECT_FALSE(glIsList(first + 'A'));
    EXPECT_FALSE(glIsList(second + 'A'));
}

TEST_F(SystemFont, ASpaceMovesThePenWithoutDrawing) {
    if (!platform_has_system_fonts) GTEST_SKIP() << "no system fonts here";
    ONLY_ON(fixed_pipeline);
    ASSERT_TRUE(font->bitmap_font_win32_create(renderer, window, nullptr, 14));
    font->set_viewport_info(0, 0, width, height);
    // Draws one text on a cleared window and returns its leftmost lit column, so that a shift of
    // the pen can be read as a difference between two texts.
    const auto left_of = [&](const char* text) {
        clear();
        EXPECT_TRUE(
            font->bitmap_font_win32_render(renderer, window, 4, 30, 1, 1, 1, 1, text, std::strlen(text)));
        return read().bounds().left;
    };
    const int after_nothing = left_of("I");
    EXPECT_GT(left_of(" I"), after_nothing) << "a space";
    // The escape ends before I, which is not a hexadecimal digit, so this is two bytes: 0xA0 and
    // the letter.
    EXPECT_GT(left_of("\xA0I"), after_nothing) << "a no-break space";
    clear();
    // Spaces alone still count as a successful render, though not one pixel is lit.
    ASSERT_TRUE(font->bitmap_font_win32_render(renderer, window, 4, 30, 1, 1, 1, 1, "  ", 2));
    EXPECT_EQ(read().count_other_than(black), 0);
}

} // namespace
} // namespace omrin::test
