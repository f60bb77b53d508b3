/*
 * Builds render targets of many kinds and checks their contents, ids, bindings, blits and refusals
 * on a real driver. The usual path is to create a target, bind it, clear it to known values,
 * unbind it and then look at the result through a blit to the window or a texture read. The
 * helpers act on whichever framebuffer is bound, so the order of bind, clear and unbind matters.
 * Targets come from the renderer, which lists them by id and destroys them. Which buffers a
 * framebuffer draws into and reads from is kept in the framebuffer object itself, so one test's
 * choice lasts until a bind or a rebuild changes it.
 */
#include "support/gl_test.h"

#include <functional>

namespace omrin::test {
namespace {

using testing::Each;
using testing::ElementsAre;

// Every kind of target, as a host would build it, 32 by 24.
struct TargetKind {
    const char* name;
    // Gives back the result of the create call. It runs on a target that has held other kinds
    // before, so nothing of an earlier one may remain.
    std::function<bool(RenderTarget&)> build;
    int colors;                // colour buffers that can be cleared and blitted
    bool readable = false;     // with a colour texture to read back
    bool multisampled = false; // needs multisample textures or renderbuffers
};

// Rows that leave out the last fields are neither readable nor multisampled. The depth-only rows
// have no colour buffers, so their depth is read directly instead.
const TargetKind kinds[] = {
    {"texture", [](RenderTarget& t) { return t.create(32, 24, PF_RGBA_U8, false, true, true, 0); }, 1, true},
    {"three textures",
     [](RenderTarget& t) { return t.create_mrt(32, 24, PF_RGB_U8, 3, false, false, false, 0); }, 3, true},
    {"rectangle", [](RenderTarget& t) { return t.create_rect(32, 24, PF_BGRA_U8, false, true, false, 0); }, 1,
     true},
    {"two rectangles",
     [](RenderTarget& t) { return t.create_rect_mrt(32, 24, PF_RGBA_U8, 2, false, false, true, 0); }, 2,
     true},
    {"float textures", [](RenderTarget& t) { return t.create(32, 24, PF_RGBA_F16, false, true, true, 0); }, 1,
     true},
    {"renderbuffers",
     [](RenderTarget& t) { return t.create_with_renderbuffers(32, 24, PF_RGBA_U8, true, 2, true, 0); }, 2},
    {"BGR renderbuffer",
     [](RenderTarget& t) { return t.create_with_renderbuffers(32, 24, PF_BGR_U8, true, 1, true, 0); }, 1},
    {"BGRA renderbuffer",
     [](RenderTarget& t) { return t.create_with_renderbuffers(32, 24, PF_BGRA_U8, true, 1, false, 0); }, 1},
    {"depth only", [](RenderTarget& t) { return t.create_depth(32, 24, true, false); }, 0},
    {"depth rectangle", [](RenderTarget& t) { return t.create_depth_rect(32, 24, false, false); }, 0},
    {"multisample textures",
     [](RenderTarget& t) { return t.create(32, 24, PF_RGBA_U8, false, true, true, 4); }, 1, false, true},
    {"multisample renderbuffers",
     [](RenderTarget& t) { return t.create_with_renderbuffers(32, 24, PF_RGBA_U8, true, 1, true, 4); }, 1,
     false, true},
};

class RenderTargets : public GlTest {
protected:
    // Filled in while the fixture is constructed, so the base class must already have a working
    // renderer by then. The renderer owns the target; tests end it through the renderer and do not
    // delete it.
    RenderTarget* target = renderer->render_target_create();

    // A driver may give a 2.1 context no call to clear one buffer of several. There the renderer clears them
    // all alike.
    static bool clears_one_buffer() { return GL_CALL(glClearBufferfv) != nullptr; }

    // The colour expected in a buffer after clear_target. Buffer 2 is blue where buffers are
    // cleared singly, and green where one clear reaches them all. The table has four shades, so an
    // index must stay below 4.
    static Rgb shade(int buffer) {
        constexpr Rgb shades[] = {green, red, blue, yellow};
        return shades[clears_one_buffer() ? buffer : 0];
    }

    // Clears one buffer of the bound target and checks that the call succeeds exactly where the
    // driver offers it. Otherwise the renderer's general clear stands in, which writes the same
    // colour into all draw buffers. Colour bytes become floats first, so 255 turns into 1.0.
    void clear_color(int buffer, Rgb c, float alpha = 1) {
        const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
        EXPECT_EQ(target->clear_color_buffer(buffer, r, g, b, alpha), clears_one_buffer());
        if (!clears_one_buffer()) renderer->clear_color_buffer_rgba(r, g, b, alpha);
    }

    void clear_depth(float depth) {
        // The depth call reports failure without driver support too, and the fallback then clears
        // the depth of the bound framebuffer.
        EXPECT_EQ(target->clear_depth_buffer(depth), clears_one_buffer());
        if (!clears_one_buffer()) renderer->clear_depth_buffer(depth);
    }

    // Clears each colour buffer of the bound target to its own shade, and its depth to 0.25.
    void clear_target(int colors) {
        for (int i = 0; i < colors; ++i) clear_color(i, shade(i));
        clear_depth(0.25f);
    }

    // The window after the given colour buffer was copied onto its lower left corner.
    Frame blit_to_window(int attachment, int w, int h) {
        // Blackens the bound framebuffer, so the target must be unbound first, or its own colours
        // are wiped before they can be copied.
        clear(black);
        // Source and destination have the same size, as a multisampled source demands: OpenGL does
        // not scale while it resolves.
        EXPECT_TRUE(renderer->framebuffer_blit_attachments(target->get_framebuffer_id(), w, h, 0, w, h, true,
                                                           false, attachment, 0));
        return read();
    }
};

TEST_F(RenderTargets, EveryKindIsBuiltClearedBlittedResizedAndReadBack) {
    for (const TargetKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (kind.multisampled && !context_is(modern)) continue;
        ASSERT_TRUE(kind.build(*target)) << target->get_error_log();
        EXPECT_EQ(target->get_error_log_size(), 0);
        EXPECT_EQ(target->get_width(), 32);
        EXPECT_EQ(target->get_height(), 24);
        EXPECT_EQ(target->get_samples(), kind.multisampled ? 4 : 0);
        EXPECT_EQ(renderer->get_current_framebuffer(), 0u) << "the build left the target bound";

        // The first round uses the target as built, the second after a resize. 40 by 20 is wider
        // but lower, so a side that was kept or swapped with the other does not pass.
        for (const auto& [w, h] : {std::pair{32, 24}, {40, 20}}) {
            if (w != 32) {
                ASSERT_TRUE(target->resize(w, h));
            }
            EXPECT_EQ(target->get_width(), w);
            ASSERT_TRUE(target->bind());
            EXPECT_EQ(renderer->get_current_framebuffer(), target->get_framebuffer_id());
            EXPECT_EQ(GL_CALL(glCheckFramebufferStatus)(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
            // Needed again after a resize, which leaves the contents undefined.
            clear_target(kind.colors);
            if (kind.colors == 0) {
                float depth = 0;
                // At 40 by 20 this is pixel (39, 19), whose column lies beyond the old width of
                // 32, so a depth buffer that kept its old size is noticed.
                glReadPixels(w - 1, h - 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
                EXPECT_NEAR(depth, 0.25f, 1e-3) << "the far corner of the resized depth";
            }
            EXPECT_TRUE(target->unbind());

            for (int i = 0; i < kind.colors; ++i) {
                const Frame frame = blit_to_window(i, w, h);
                // For 32 by 24 the last copied pixel is (31, 23) and the first one outside is (32,
                // 24); both are checked, so the edge is exact.
                EXPECT_EQ(frame.pixel(w - 1, h - 1), shade(i)) << "colour buffer " << i << " at " << w;
                EXPECT_EQ(frame.pixel(w, h), black) << "the blit went beyond the target";
            }
            if (kind.readable) {
                // One guard byte follows the pixels. The last five bytes are then the far corner's
                // green texel and the untouched 7.
                std::vector<u8> rgba(size_t(w) * h * 4 + 1, 7);
                ASSERT_TRUE(target->read_color_texture_rgba_u8(rgba.data()));
                EXPECT_THAT(std::vector<u8>(rgba.end() - 5, rgba.end()), ElementsAre(0, 255, 0, 255, 7));
                std::vector<u8> rgb(size_t(w) * h * 3);
                ASSERT_TRUE(target->read_color_texture_rgb_u8(rgb.data()));
                EXPECT_THAT(std::vector<u8>(rgb.begin(), rgb.begin() + 3), ElementsAre(0, 255, 0));
            } else {
                // Room for one pixel is enough because the call has to refuse before it writes.
                u8 pixels[4];
                EXPECT_FALSE(target->read_color_texture_rgba_u8(pixels)) << "nothing to read from";
            }
        }
        EXPECT_TRUE(target->release());
        EXPECT_EQ(target->get_framebuffer_id(), 0u);
    }
}

TEST_F(RenderTargets, TheIdsNameLiveObjectsAndDieWithTheTarget) {
    ASSERT_TRUE(target->create_mrt(16, 16, PF_RGBA_U8, 2, false, false, false, 0));
    const GLuint framebuffer = target->get_framebuffer_id();
    const GLuint colors[] = {target->get_color_texture_id(0), target->get_color_texture_id(1)};
    const GLuint depth = target->get_depth_texture_id();
    EXPECT_TRUE(GL_CALL(glIsFramebuffer)(framebuffer));
    EXPECT_TRUE(glIsTexture(colors[0]) && glIsTexture(colors[1]) && glIsTexture(depth));
    EXPECT_NE(colors[0], colors[1]);
    // Callers cannot tell a bad index by a 0 id: 2 and -1 both fall back to the first texture.
    EXPECT_EQ(target->get_color_texture_id(2), colors[0]) << "an index out of range gives the first";
    EXPECT_EQ(target->get_color_texture_id(-1), colors[0]);
    EXPECT_EQ(target->get_color_cube_texture_id(), 0u);

    // Creating again on a built target replaces its textures but keeps the framebuffer name, so
    // ids of textures taken earlier must be fetched anew.
    ASSERT_TRUE(target->create(16, 16, PF_RGBA_U8, false, false, false, 0));
    EXPECT_EQ(target->get_framebuffer_id(), framebuffer) << "a rebuild keeps the framebuffer";
    EXPECT_FALSE(glIsTexture(colors[1])) << "a rebuild leaked the old textures";

    // This id is the renderer's own key for the target and not the OpenGL framebuffer name. After
    // the kill the test goes on with this key and the saved names and leaves the target pointer
    // alone.
    const int id = target->get_id();
    EXPECT_EQ(renderer->render_target_get_by_id(id), target);
    EXPECT_TRUE(renderer->render_target_kill_by_id(id));
    EXPECT_FALSE(GL_CALL(glIsFramebuffer)(framebuffer));
    EXPECT_FALSE(glIsTexture(colors[0]));
    EXPECT_EQ(renderer->render_target_get_by_id(id), nullptr);
    EXPECT_FALSE(renderer->render_target_kill_by_id(id));
}

TEST_F(RenderTargets, TheRendererListsItsTargetsAndKillsThemAll) {
    RenderTarget* second = renderer->render_target_create();
    EXPECT_NE(second->get_id(), target->get_id());
    EXPECT_EQ(second->get_api3d(), OMRIN_API3D_OPENGL);
    ASSERT_TRUE(second->create_depth(8, 8, false, false));
    EXPECT_EQ(second->get_pixel_format(), PF_R_F32);
    // The names are noted down now because the target is gone after render_target_kill_all.
    const GLuint depth = second->get_depth_texture_id();
    const int second_id = second->get_id();

    // An address that the renderer never handed out. It has to be refused by looking it up in the
    // list, since following it would read the fixture as if it were a target.
    RenderTarget* stranger = reinterpret_cast<RenderTarget*>(this);
    EXPECT_FALSE(renderer->render_target_kill(stranger));
    EXPECT_FALSE(renderer->render_target_kill(nullptr));
    // The result says nothing about success; the failed lookup and the deleted texture below show
    // that the targets did go.
    EXPECT_FALSE(renderer->render_target_kill_all()) << "always false";
    EXPECT_EQ(renderer->render_target_get_by_id(second_id), nullptr);
    EXPECT_FALSE(glIsTexture(depth));
}

TEST_F(RenderTargets, SeveralTexturesAreAllDrawnIntoAndTheCountIsCapped) {
    ASSERT_TRUE(target->create_mrt(8, 8, PF_RGBA_U8, 12, false, false, false, 0));
    // Twelve textures were asked for; the target gets as many as the driver attaches, and no more
    // than eight.
    const int cap = std::min(gl_integer(GL_MAX_COLOR_ATTACHMENTS), 8);
    target->bind();
    for (int i = 0; i < cap; ++i) {
        EXPECT_EQ(gl_integer(GL_DRAW_BUFFER0 + i), int(GL_COLOR_ATTACHMENT0 + i)) << i;
        // The first id is compared with 0 and the others with the first id. As a bad index falls
        // back to the first texture, a missing one would show up as a repeat of it.
        EXPECT_NE(target->get_color_texture_id(i), target->get_color_texture_id(0) * (i == 0 ? 0 : 1)) << i;
    }
    // Valid indices end one below the driver's limit, so this is the first that must be refused.
    EXPECT_FALSE(target->clear_color_buffer(gl_integer(GL_MAX_DRAW_BUFFERS), 1, 1, 1, 1)) << "out of range";
    EXPECT_FALSE(target->clear_color_buffer(-1, 1, 1, 1, 1));
    target->unbind();
}

TEST_F(RenderTargets, EachCubeFaceIsDrawnIntoOnItsOwn) {
    for (const int depth_mode : {CUBEMAP_DEPTH_NONE, CUBEMAP_DEPTH_CUBE_TEXTURE, CUBEMAP_DEPTH_RENDERBUFFER,
                                 CUBEMAP_DEPTH_TEXTURE_2D}) {
        SCOPED_TRACE(depth_mode);
        ASSERT_TRUE(target->create_cubemap(16, PF_RGBA_U8, true, depth_mode, true))
            << target->get_error_log();
        // Each depth mode shows only its own kind of id: no mode has both a cube and a 2D depth
        // texture, and the other two modes have neither.
        EXPECT_EQ(target->get_depth_cube_texture_id() != 0, depth_mode == CUBEMAP_DEPTH_CUBE_TEXTURE);
        EXPECT_EQ(target->get_depth_texture_id() != 0, depth_mode == CUBEMAP_DEPTH_TEXTURE_2D);

        ASSERT_TRUE(target->bind());
        for (int face = 0; face < 6; ++face) {
            ASSERT_TRUE(target->bind_cube_face(face));
            // Even faces are red and odd ones blue, with an alpha of face / 5. Face 3 is therefore
            // blue with alpha 153, and a clear that landed on the wrong face is seen.
            clear_color(0, face % 2 ? blue : red, face / 5.0f);
            clear_depth(1);
        }
        EXPECT_FALSE(target->bind_cube_face(6));
        EXPECT_FALSE(target->bind_cube_face(-1));
        target->unbind();
        // Choosing a face changes the attachment of the bound framebuffer, so it needs bind()
        // first and is refused after unbind().
        EXPECT_FALSE(target->bind_cube_face(0)) << "the target was not bound";

        glBindTexture(GL_TEXTURE_CUBE_MAP, target->get_color_cube_texture_id());
        for (int face = 0; face < 6; ++face) {
            std::vector<u8> pixels(16 * 16 * 4);
            // The six face targets have consecutive values from positive x on, which is why the
            // face number can be added.
            glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            EXPECT_EQ(pixels[0], face % 2 ? 0 : 255) << "face " << face;
            EXPECT_EQ(pixels[2], face % 2 ? 255 : 0) << "face " << face;
            EXPECT_EQ(pixels[3], std::lround(face / 5.0f * 255)) << "face " << face;
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

        // A blit reads the face that was chosen last.
        for (const int face : {2, 3}) {
            // The chosen face is an attachment of the framebuffer object, so it outlasts the
            // unbind. Face 2 must then give red and face 3 blue.
            target->bind();
            target->bind_cube_face(face);
            target->unbind();
            EXPECT_EQ(blit_to_window(0, 16, 16).pixel(15, 15), face % 2 ? blue : red) << "face " << face;
        }
    }
}

TEST_F(RenderTargets, ADepthTargetHoldsWhatItWasClearedTo) {
    ASSERT_TRUE(target->create_depth(16, 8, false, false));
    ASSERT_TRUE(target->bind());
    // Without colour attachments there is nothing to draw into, so the draw buffer has to be none.
    EXPECT_EQ(gl_integer(GL_DRAW_BUFFER), GL_NONE);
    clear_depth(0.375f);
    target->unbind();

    // No cleared depth is -1, so a texel that was not read back cannot pass.
    std::vector<float> depth(16 * 8, -1);
    glBindTexture(GL_TEXTURE_2D, target->get_depth_texture_id());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_THAT(depth, Each(testing::FloatNear(0.375f, 1e-4)));
}

TEST_F(RenderTargets, AMultisampleTargetIsResolvedByABlit) {
    ONLY_ON(modern);
    ASSERT_TRUE(target->create(16, 16, PF_RGBA_U8, false, true, false, 4));
    EXPECT_EQ(target->get_samples(), 4);
    RenderTarget* resolved = renderer->render_target_create();
    // A multisampled texture cannot be read back directly, so its samples are first merged into
    // this plain target of the same size and format.
    ASSERT_TRUE(resolved->create(16, 16, PF_RGBA_U8, false, false, true, 0));

    target->bind();
    clear_target(1);
    EXPECT_TRUE(renderer->framebuffer_blit(target->get_framebuffer_id(), 16, 16,
                                           resolved->get_framebuffer_id(), 16, 16, true, false));
    std::vector<u8> pixels(16 * 16 * 4);
    ASSERT_TRUE(resolved->read_color_texture_rgba_u8(pixels.data()));
    EXPECT_THAT(std::vector<u8>(pixels.begin(), pixels.begin() + 4), ElementsAre(0, 255, 0, 255));

    // Samples beyond the driver's are cut to its most.
    ASSERT_TRUE(target->create_with_renderbuffers(8, 8, PF_RGBA_U8, true, 1, false, 1000));
    // The target reports the samples it really got, not the 1000 asked for.
    EXPECT_EQ(target->get_samples(), gl_integer(GL_MAX_SAMPLES));
}

TEST_F(RenderTargets, BlitsCopyColourAndDepthBetweenTargetsAndTheWindow) {
    ASSERT_TRUE(target->create(16, 16, PF_RGBA_U8, false, false, false, 0));
    const GLuint fb = target->get_framebuffer_id();

    // The window into the target, and back, scaled to a quarter.
    clear(red);
    EXPECT_TRUE(renderer->framebuffer_blit_color(0, fb, 16, 16));
    clear(black);
    // 16 by 16 pixels shrink to 8 by 8, so (7, 7) is the last red pixel and (8, 8) is still black.
    EXPECT_TRUE(renderer->framebuffer_blit_rect(fb, 0, 0, 16, 16, 0, 0, 0, 8, 8, true, false));
    Frame frame = read();
    EXPECT_EQ(frame.pixel(7, 7), red);
    EXPECT_EQ(frame.pixel(8, 8), black);

    // Current means the framebuffer bound at the time of the call, which is the window here.
    EXPECT_TRUE(renderer->framebuffer_blit_color_to_current(fb, 16, 16));
    EXPECT_EQ(read().pixel(15, 15), red);

    // Depth alone, between two targets whose depth is stored alike.
    RenderTarget* other = renderer->render_target_create();
    ASSERT_TRUE(other->create(16, 16, PF_RGBA_U8, false, false, false, 0));
    other->bind();
    // This helper calls the method of target while other is bound. It works because the clear goes
    // to the bound framebuffer, whichever object the call is made on.
    clear_depth(0.5f);
    EXPECT_TRUE(renderer->framebuffer_blit(other->get_framebuffer_id(), 16, 16, fb, 16, 16, false, true));
    target->bind();
    float depth = 0;
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5f, 1e-3);
    target->unbind();
    EXPECT_TRUE(renderer->framebuffer_blit_all(fb, 16, 16, other->get_framebuffer_id(), 16, 16));

    EXPECT_FALSE(renderer->framebuffer_blit_color(fb, fb, 16, 16)) << "onto itself";
    EXPECT_FALSE(renderer->framebuffer_blit_rect(0, 0, 0, 8, 8, 0, 0, 0, 8, 8, true, true));
    // Attachments count from 0 and a target has at most eight, so 8 is the first index out of
    // range.
    EXPECT_FALSE(renderer->framebuffer_blit_attachments(fb, 16, 16, 0, 16, 16, true, false, 8, 0))
        << "an attachment beyond the driver's";
    // Blits bind framebuffers of their own while they work and must put back the one that was
    // bound before.
    EXPECT_EQ(renderer->get_current_framebuffer(), 0u);
}

// Depth textures hold 32 bits, while depth renderbuffers and the window hold 24 and stencil beside them.
TEST_F(RenderTargets, ABlitAllCopiesTheColourAndTheDepthOnlyWhereItIsStoredAlike) {
    const struct {
        const char* name;
        std::function<bool(RenderTarget&)> build; // null for the window
        bool multisampled;
        // Also the result expected from framebuffer_blit_all. OpenGL rejects a whole blit, colour
        // included, if depth is asked for and the formats differ, so the renderer has to copy the
        // colour without the depth and then return false.
        bool depth_copied;
    } sources[] = {
        {"multisample renderbuffers",
         [](RenderTarget& t) { return t.create_with_renderbuffers(16, 16, PF_RGBA_U8, true, 1, true, 4); },
         true, false},
        {"renderbuffers",
         [](RenderTarget& t) { return t.create_with_renderbuffers(16, 16, PF_RGBA_U8, true, 1, true, 0); },
         false, false},
        {"the window", nullptr, false, false},
        {"textures", [](RenderTarget& t) { return t.create(16, 16, PF_RGBA_U8, false, false, false, 0); },
         false, true},
    };
    ASSERT_TRUE(target->create(16, 16, PF_RGBA_U8, false, false, false, 0));
    RenderTarget* source = renderer->render_target_create();
    for (const auto& from : sources) {
        SCOPED_TRACE(from.name);
        if (from.multisampled && !context_is(modern)) continue;
        if (from.build) {
            ASSERT_TRUE(from.build(*source)) << source->get_error_log();
            source->bind();
        }
        // Goes to the source bound just above, or to the window, for which nothing was bound.
        renderer->clear_color_buffer_rgba(0, 1, 0, 1);
        renderer->clear_depth_buffer(0.25f);
        target->bind();
        // The depth check at the end of the loop relies on this clear leaving the target's depth
        // at 1 as well as its colour red.
        clear(red);
        target->unbind();

        const u32 src = from.build ? source->get_framebuffer_id() : 0;
        EXPECT_EQ(renderer->framebuffer_blit_all(src, 16, 16, target->get_framebuffer_id(), 16, 16),
                  from.depth_copied);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        std::vector<u8> pixels(16 * 16 * 4);
        ASSERT_TRUE(target->read_color_texture_rgba_u8(pixels.data()));
        EXPECT_THAT(std::vector<u8>(pixels.end() - 4, pixels.end()), ElementsAre(0, 255, 0, 255))
            << "the colour did not arrive";
        std::vector<float> depth(16 * 16);
        glBindTexture(GL_TEXTURE_2D, target->get_depth_texture_id());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Either the source's 0.25 arrived, or the 1 from before the blit is still there.
        EXPECT_NEAR(depth.back(), from.depth_copied ? 0.25f : 1, 1e-3);
    }
    // With the colour not asked for, nothing is left that could be copied, so the blit fails
    // altogether.
    EXPECT_FALSE(renderer->framebuffer_blit(0, 16, 16, target->get_framebuffer_id(), 16, 16, false, true))
        << "depth alone, where it cannot be copied";
    EXPECT_EQ(renderer->get_current_framebuffer(), 0u);
}

// Three textures, a colour buffer apiece, read back at their first texel.
TEST_F(RenderTargets, ATargetDrawsIntoAllItsTexturesAgainAfterOneWasChosen) {
    // Reads the texture itself, so the result does not depend on the draw and read buffers that
    // this test is changing.
    const auto texel = [&](int index) {
        std::vector<u8> pixels(8 * 8 * 4);
        glBindTexture(GL_TEXTURE_2D, target->get_color_texture_id(index));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return Rgb{pixels[0], pixels[1], pixels[2]};
    };
    ASSERT_TRUE(target->create_mrt(8, 8, PF_RGBA_U8, 3, false, false, false, 0));
    const u32 fb = target->get_framebuffer_id();
    const struct {
        const char* name;
        int chosen;
        bool blitted; // else the host chose the buffer itself
        bool bound_by_name;
    } cases[] = {
        {"a blit into the first", 0, true, false},
        {"a blit into the third", 2, true, false},
        {"a blit into the third, bound by name", 2, true, true},
        {"the host's own choice", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.blitted) {
            clear(green);
            // Writing into one attachment narrows the framebuffer's draw buffers to that one. The
            // list belongs to the framebuffer object and would stay so without the restoring done
            // by the next bind.
            EXPECT_TRUE(renderer->framebuffer_blit_attachments(0, 8, 8, fb, 8, 8, true, false, 0, c.chosen));
        } else {
            target->bind();
            glDrawBuffer(GL_COLOR_ATTACHMENT0 + c.chosen);
            clear(green);
            target->unbind();
        }
        EXPECT_EQ(texel(c.chosen), green);

        // A target can be bound through its own method or by its name through the renderer; both
        // ways have to bring back the full list.
        if (c.bound_by_name)
            renderer->framebuffer_bind(fb);
        else
            target->bind();
        // From the second pass on, the other textures still hold blue from the pass before, so the
        // list itself has to be compared: colours alone would not show a missing restore.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(gl_integer(GL_DRAW_BUFFER0 + i), int(GL_COLOR_ATTACHMENT0 + i));
        EXPECT_EQ(gl_integer(GL_READ_BUFFER), GL_COLOR_ATTACHMENT0);
        clear(blue);
        target->unbind();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(texel(i), blue) << "colour buffer " << i;
    }
}

TEST_F(RenderTargets, ItsTexturesAreBoundForSamplingAsTheKindTheyWereMade) {
    // A binding query answers for the active unit only, so the unit is switched for the query and
    // set back to 0, where the other texture calls expect it.
    const auto bound_on = [](int unit, GLenum binding) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + unit);
        const auto texture = static_cast<GLuint>(gl_integer(binding));
        GL_CALL(glActiveTexture)(GL_TEXTURE0);
        return texture;
    };
    const struct {
        const char* name;
        std::function<bool(RenderTarget&)> build;
        GLenum binding;
    } cases[] = {
        {"2D", [](RenderTarget& t) { return t.create(8, 8, PF_RGBA_U8, false, false, false, 0); },
         GL_TEXTURE_BINDING_2D},
        {"rectangle", [](RenderTarget& t) { return t.create_rect(8, 8, PF_RGBA_U8, false, false, false, 0); },
         GL_TEXTURE_BINDING_RECTANGLE},
        {"multisample", [](RenderTarget& t) { return t.create(8, 8, PF_RGBA_U8, false, false, false, 4); },
         GL_TEXTURE_BINDING_2D_MULTISAMPLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.binding == GL_TEXTURE_BINDING_2D_MULTISAMPLE && !context_is(modern)) continue;
        ASSERT_TRUE(c.build(*target));
        // Colour and depth go to different units, neither of them 0, so a mixed-up unit or a bind
        // that ignored its argument is noticed.
        renderer->render_target_bind_color_texture(target, 0, 3);
        renderer->render_target_bind_depth_texture(target, 2);
        EXPECT_EQ(bound_on(3, c.binding), target->get_color_texture_id(0));
        EXPECT_EQ(bound_on(2, c.binding), target->get_depth_texture_id());
    }

    ASSERT_TRUE(target->create_cubemap(8, PF_RGBA_U8, true, CUBEMAP_DEPTH_CUBE_TEXTURE, false));
    renderer->render_target_bind_color_cube_texture(target, 1);
    renderer->render_target_bind_depth_cube_texture(target, 4);
    EXPECT_EQ(bound_on(1, GL_TEXTURE_BINDING_CUBE_MAP), target->get_color_cube_texture_id());
    EXPECT_EQ(bound_on(4, GL_TEXTURE_BINDING_CUBE_MAP), target->get_depth_cube_texture_id());

    renderer->render_target_bind_color_texture(nullptr, 0, 1);
    renderer->render_target_bind_depth_cube_texture(nullptr, 1);
    // The null targets must leave unit 1 as it was, with the colour cube still bound.
    EXPECT_EQ(bound_on(1, GL_TEXTURE_BINDING_CUBE_MAP), target->get_color_cube_texture_id());
}

TEST_F(RenderTargets, AnIncompleteTargetLogsOneLinePerFailure) {
    // Neither colour nor depth is asked for, so the framebuffer has no attachment at all and
    // cannot be complete.
    EXPECT_FALSE(target->create_with_renderbuffers(16, 16, PF_RGBA_U8, false, 1, false, 0));
    EXPECT_STREQ(target->get_error_log(), "RenderTargetOpenGL - FBO creation error: 8CD7\r\n");
    // 45 characters of text plus the carriage return and line feed; the closing zero is not
    // counted.
    EXPECT_EQ(target->get_error_log_size(), 47);

    EXPECT_FALSE(target->create_depth(0, 16, false, false));
    // The expected ending starts with the first failure's line break, so the log must have grown
    // by a line and not been replaced.
    EXPECT_THAT(
        target->get_error_log(),
        testing::EndsWith("\r\nRenderTargetOpenGL::create_target_depth() - FBO creation error: 8CD6\r\n"));

    EXPECT_TRUE(target->clear_error_log());
    EXPECT_EQ(target->get_error_log_size(), 0);
    EXPECT_STREQ(target->get_error_log(), "");
}

TEST_F(RenderTargets, ZeroAndHugeSizesFailWithoutAnOpenGLError) {
    // 1048576 pixels, more than drivers allow for a side.
    const int huge = 1 << 20;
    for (const auto& [w, h] : {std::pair{0, 16}, {16, 0}, {-4, 16}, {huge, 16}, {16, huge}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_FALSE(target->create(w, h, PF_RGBA_U8, false, false, false, 0));
        EXPECT_FALSE(target->create_with_renderbuffers(w, h, PF_RGBA_U8, true, 1, true, 0));
    }
    for (const int size : {0, -4, huge})
        EXPECT_FALSE(target->create_cubemap(size, PF_RGBA_U8, true, CUBEMAP_DEPTH_CUBE_TEXTURE, false))
            << size;
    // Checked once after all the refusals, since an OpenGL error stays pending until it is taken.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    ASSERT_TRUE(target->create(16, 16, PF_RGBA_U8, false, false, false, 0));
    EXPECT_FALSE(target->resize(0, 16));
    EXPECT_FALSE(target->resize(huge, huge));
    // A resize has to check the new size before it gives up the old buffers, so that a refusal
    // leaves the target usable at 16 by 16.
    EXPECT_EQ(target->get_width(), 16) << "a refused resize changed the size";
    EXPECT_FALSE(target->read_color_texture_rgba_u8(nullptr));
}

TEST_F(RenderTargets, ATargetRefusesOnceTheRendererHasStopped) {
    ASSERT_TRUE(target->create(8, 8, PF_RGBA_U8, false, false, false, 0));
    // The target object outlives the stop and can still be called, but whatever needs OpenGL must
    // return false from here on.
    renderer->stop();
    EXPECT_FALSE(target->bind());
    EXPECT_FALSE(target->create(8, 8, PF_RGBA_U8, false, false, false, 0));
    EXPECT_FALSE(target->clear_color_buffer(0, 1, 1, 1, 1));
    EXPECT_FALSE(target->resize(4, 4));
    u8 pixels[8 * 8 * 4];
    EXPECT_FALSE(target->read_color_texture_rgba_u8(pixels));
    EXPECT_FALSE(renderer->framebuffer_blit_color(target->get_framebuffer_id(), 0, 8, 8));
    // A nonzero id therefore does not show that the framebuffer can still be used.
    EXPECT_NE(target->get_framebuffer_id(), 0u) << "the ids are still reported";
}

} // namespace
} // namespace omrin::test
