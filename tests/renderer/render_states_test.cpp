/*
 * Checks that each render state set through the renderer reaches OpenGL and has the visible effect
 * it should. A typical test clears the window to a known colour or depth, changes a state, draws a
 * quad over it and reads back the centre pixel or the OpenGL state. Most setters act at once,
 * while cull face, multisample and polygon mode are held by the renderer until
 * rasterizer_apply_state sends them. The expected defaults are those that start and
 * reset_render_states leave: blending off with factors one and one, and the depth test on with
 * less.
 */
#include "support/gl_test.h"
#include "support/quad.h"

namespace omrin::test {
namespace {

using testing::ElementsAre;

class RenderStates : public GlTest {
protected:
    float depth_at_center() const {
        // Depth lies between 0 and 1, so -1 shows that the read wrote nothing.
        float depth = -1;
        glReadPixels(width / 2, height / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    Quad quad;
};

TEST_F(RenderStates, ClearsSetColourAndDepthTogetherOrApart) {
    renderer->clear_color_depth_buffers(vec4(0, 1, 0, 1), 0.25f);
    EXPECT_EQ(read().center(), green);
    // The tolerance is far wider than one step of a 24-bit depth buffer and only absorbs rounding.
    EXPECT_NEAR(depth_at_center(), 0.25f, 1e-3);

    renderer->clear_color_buffer_rgba(1, 0, 0, 1);
    renderer->clear_depth_buffer(0.75f);
    EXPECT_EQ(read().center(), red);
    EXPECT_NEAR(depth_at_center(), 0.75f, 1e-3);

    renderer->clear_color_buffer(vec4(0, 0, 1, 1));
    EXPECT_EQ(read().center(), blue);
    EXPECT_NEAR(depth_at_center(), 0.75f, 1e-3) << "a colour clear touched the depth";
}

TEST_F(RenderStates, TheScissorBoxBoundsClearsOnlyWhileItsTestIsOn) {
    renderer->set_scissor(0, 0, 16, 16);
    renderer->clear_color_buffer_rgba(1, 0, 0, 1);
    EXPECT_EQ(read().count(red), width * height) << "the box applied with its test off";

    renderer->set_scissor_test_state(true);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    clear(green);
    const Frame frame = read();
    EXPECT_EQ(frame.pixel(8, 8), green);
    EXPECT_EQ(frame.pixel(40, 40), red);
    // The count pins the box to exactly 256 pixels, which the two samples inside and outside it
    // could not do.
    EXPECT_EQ(frame.count(green), 16 * 16);
}

TEST_F(RenderStates, AClosedColourMaskKeepsThePixels) {
    clear(blue);
    renderer->set_color_mask_state(false);
    // A clear obeys the colour mask, so red is dropped and blue stays. The mask is opened again
    // afterwards, or later clears would be lost as well.
    clear(red);
    renderer->set_color_mask_state(true);
    EXPECT_EQ(read().center(), blue);
}

TEST_F(RenderStates, BlendingAddsWithFactorsOneAndOne) {
    clear(blue);
    quad.draw(red);
    EXPECT_EQ(read().center(), red) << "blending is on after start";

    clear(blue);
    renderer->set_blending_state(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Red plus blue with both factors one gives (255, 0, 255); had blending stayed off, red would
    // have replaced the blue.
    quad.draw(red);
    EXPECT_EQ(read().center(), magenta);

    clear(blue);
    renderer->set_blending_factors(RENDERER_BLEND_SRC_ALPHA, RENDERER_BLEND_ONE_MINUS_SRC_ALPHA);
    quad.draw(red, 0, false, 0.5f);
    // Half of red's 255 and half of blue's 255 are 127.5 each; the tolerance allows rounding
    // either way.
    EXPECT_THAT(read().center(), IsAbout({128, 0, 128}, 2));
}

TEST_F(RenderStates, EachBlendFactorReachesOpenGLAndStrangeOnesActAsOne) {
    const std::pair<int, GLenum> factors[] = {
        {RENDERER_BLEND_ZERO, GL_ZERO},
        {RENDERER_BLEND_ONE, GL_ONE},
        {RENDERER_BLEND_SRC_ALPHA, GL_SRC_ALPHA},
        {RENDERER_BLEND_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
        {RENDERER_BLEND_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_DST_COLOR},
        {RENDERER_BLEND_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {RENDERER_BLEND_DST_COLOR, GL_DST_COLOR},
        {RENDERER_BLEND_DST_ALPHA, GL_DST_ALPHA},
        {RENDERER_BLEND_SRC_COLOR, GL_SRC_COLOR},
        {RENDERER_BLEND_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {12, GL_ONE},
        {-1, GL_ONE},
    };
    for (const auto& [factor, expected] : factors) {
        // The destination factor stays at zero while the source runs through the table. An unknown
        // 12 that was ignored would leave the factor of the row before it, not GL_ONE.
        renderer->set_blending_factors(static_cast<RENDERER_BLEND_FACTOR>(factor), RENDERER_BLEND_ZERO);
        EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), int(expected)) << factor;
        EXPECT_EQ(gl_integer(GL_BLEND_DST_RGB), GL_ZERO) << factor;
    }
}

TEST_F(RenderStates, TheDepthTestKeepsWhatIsNearerUnderEachFunction) {
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "start leaves the depth test on";
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LESS);

    // The quad's depth is 0.5 in window space; the buffer holds 0.75 after the first clear, 0.25 after the
    // second.
    const struct {
        int func;
        float cleared_depth;
        Rgb seen;
    } cases[] = {
        {DEPTH_FUNC_LESS, 0.75f, red},
        {DEPTH_FUNC_LESS, 0.25f, blue},
        {DEPTH_FUNC_GREATER, 0.25f, red},
        {DEPTH_FUNC_GREATER, 0.75f, blue},
        {DEPTH_FUNC_NEVER, 0.75f, blue},
        {DEPTH_FUNC_ALWAYS, 0.25f, red},
        {DEPTH_FUNC_LESS_OR_EQUAL, 0.5f, red},
        {DEPTH_FUNC_EQUAL, 0.75f, blue},
        {9, 0.75f, red},
    };
    // For less over 0.75 the quad passes, as 0.5 < 0.75, and red shows; for greater over 0.75 it
    // fails and the blue clear stays. The less-or-equal case needs the cleared 0.5 and the quad's
    // 0.5 to be stored as the same value.
    for (const auto& c : cases) {
        renderer->set_depth_func(c.func);
        renderer->clear_color_depth_buffers_rgba(0, 0, 1, 1, c.cleared_depth);
        quad.draw(red);
        EXPECT_EQ(read().center(), c.seen) << "function " << c.func << " over depth " << c.cleared_depth;
    }
    // The row before the unknown 9 set equal, so an ignored value would have left GL_EQUAL here.
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LESS) << "an unknown function acts as less";
}

TEST_F(RenderStates, WithoutTheDepthTestOrDepthWritesTheBufferIsLeftAlone) {
    // 0.25 is nearer than the quad's 0.5, so the quad can show only if the depth test really is
    // off. OpenGL writes no depth while the test is off, even with the depth mask open.
    renderer->clear_depth_buffer(0.25f);
    renderer->set_depth_test_state(false);
    quad.draw(red);
    EXPECT_EQ(read().center(), red) << "the test still ran";
    EXPECT_NEAR(depth_at_center(), 0.25f, 1e-3) << "no test, yet depth was written";

    renderer->set_depth_test_state(true);
    renderer->set_depth_mask_state(false);
    renderer->clear_color_depth_buffers_rgba(0, 0, 0, 1, 0.75f);
    EXPECT_NEAR(depth_at_center(), 0.25f, 1e-3) << "the depth mask does not cover clears";
    renderer->set_depth_mask_state(true);
    renderer->clear_depth_buffer(0.75f);
    // The quad passes at 0.5 against 0.75 and, with the mask open again, leaves its own depth
    // behind.
    quad.draw(red);
    EXPECT_NEAR(depth_at_center(), 0.5f, 1e-3);
}

TEST_F(RenderStates, RasterizerSettingsWaitForApplyExceptThePolygonOffset) {
    renderer->rasterizer_set_cull_face_state(true);
    renderer->rasterizer_set_cull_face(POLYGON_FACE_BACK);
    renderer->rasterizer_set_multisample_state(true);
    renderer->rasterizer_set_polygon_mode(POLYGON_FACE_FRONT_AND_BACK, POLYGON_MODE_LINE);
    renderer->rasterizer_set_polygon_offset(2, 3);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_FLOAT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 2);
    EXPECT_FLOAT_EQ(gl_float(GL_POLYGON_OFFSET_UNITS), 3);

    EXPECT_TRUE(renderer->rasterizer_apply_state());
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_EQ(gl_integer(GL_CULL_FACE_MODE), GL_BACK);
    // OpenGL may write a front and a back mode here, so there must be room for two. Only the first
    // is compared, as a core profile need not give the second.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);

    // A reset restores OpenGL's side and keeps the pending settings for the next apply.
    EXPECT_TRUE(renderer->reset_render_states());
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FLOAT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 0);
    EXPECT_TRUE(renderer->rasterizer_apply_state());
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The offset went to OpenGL at once when it was set, yet the renderer keeps a copy too, and
    // apply sends it again after a reset.
    EXPECT_FLOAT_EQ(gl_float(GL_POLYGON_OFFSET_FACTOR), 2);
}

TEST_F(RenderStates, CullingRemovesTheChosenSideAndLineModeLeavesTheMiddleEmpty) {
    // Counterclockwise is the front by OpenGL's default, so culling the back removes only the
    // clockwise quad. The bare 7 also removes a clockwise quad, as the back face does.
    const struct {
        int face;
        bool clockwise;
        Rgb seen;
    } cases[] = {
        {POLYGON_FACE_BACK, false, red},
        {POLYGON_FACE_BACK, true, black},
        {POLYGON_FACE_FRONT, false, black},
        {POLYGON_FACE_FRONT, true, red},
        {POLYGON_FACE_FRONT_AND_BACK, false, black},
        {7, true, black},
    };
    renderer->rasterizer_set_cull_face_state(true);
    for (const auto& c : cases) {
        renderer->rasterizer_set_cull_face(c.face);
        // The new face has no effect until it is applied, so this belongs inside the loop.
        renderer->rasterizer_apply_state();
        clear();
        quad.draw(red, 0, c.clockwise);
        EXPECT_EQ(read().center(), c.seen) << "face " << c.face << (c.clockwise ? ", clockwise" : "");
    }

    // Culling is still on from the last case and would hide the quad before line mode could be
    // seen.
    renderer->rasterizer_set_cull_face_state(false);
    renderer->rasterizer_set_polygon_mode(POLYGON_FACE_FRONT_AND_BACK, POLYGON_MODE_LINE);
    renderer->rasterizer_apply_state();
    clear();
    quad.draw(red);
    const Frame lines = read();
    EXPECT_EQ(lines.pixel(16, 48), black) << "off the edges and the diagonal";
    EXPECT_EQ(lines.center(), red) << "on the diagonal";
}

TEST_F(RenderStates, APolygonModeForOneFaceIsSetWhereTheProfileAllowsIt) {
    renderer->rasterizer_set_polygon_mode(POLYGON_FACE_FRONT, POLYGON_MODE_POINT);
    EXPECT_TRUE(renderer->rasterizer_apply_state());
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_POINT);
    // A core profile accepts a mode only for both faces together, so the back is compared only in
    // the other profiles.
    if (!context_is(core_profile)) {
        EXPECT_EQ(modes[1], GL_FILL) << "the back faces changed too";
    }
}

TEST_F(RenderStates, TheFrameReadsBackBottomRowFirstAtTheViewportSize) {
    renderer->set_viewport(0, 0, 6, 5);
    u32 bytes = 0, columns = 0, rows = 0;
    EXPECT_EQ(renderer->get_framebuffer_rgba_u8_size(&bytes, &columns, &rows), 6u * 5 * 4);
    EXPECT_EQ(bytes, 6u * 5 * 4);
    EXPECT_EQ(columns, 6u);
    EXPECT_EQ(rows, 5u);
    EXPECT_EQ(renderer->get_framebuffer_rgba_u8_size(nullptr, nullptr, nullptr), 120u);

    clear(blue);
    // Only row 0 becomes red, so red in the first four bytes and blue in the last pixel show that
    // the bottom row comes first.
    renderer->set_scissor(0, 0, 6, 1);
    renderer->set_scissor_test_state(true);
    clear(red);
    // The four extra bytes are a guard: the frame ends at byte 119, and its last pixel starts 8
    // bytes before the end of the vector.
    std::vector<u8> pixels(bytes + 4, 0xAB);
    renderer->read_framebuffer_rgba_u8(pixels.data());
    EXPECT_THAT(std::vector<u8>(pixels.begin(), pixels.begin() + 4), ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(std::vector<u8>(pixels.end() - 8, pixels.end() - 4), ElementsAre(0, 0, 255, 255));
    EXPECT_EQ(pixels.back(), 0xAB) << "wrote past the viewport's bytes";
    // An alignment of 1 packs the rows without padding. The read leaves it set, so later reads in
    // this context have it too.
    EXPECT_EQ(gl_integer(GL_PACK_ALIGNMENT), 1);

    int viewport[4] = {};
    renderer->get_viewport(&viewport[0], &viewport[1], &viewport[2], nullptr);
    // The null output is skipped and its slot stays 0, while the pointer below gives the full
    // rectangle with height 5.
    EXPECT_THAT(viewport, ElementsAre(0, 0, 6, 0));
    EXPECT_THAT(std::vector<int>(renderer->get_viewport_ptr(), renderer->get_viewport_ptr() + 4),
                ElementsAre(0, 0, 6, 5));
}

TEST_F(RenderStates, CameraMatricesAreKeptAndLoadedIntoTheFixedPipelineOnRequest) {
    mat4 projection;
    projection.m[0] = 2;
    projection.m[14] = -3;
    mat4 view;
    view.m[12] = 5;

    renderer->set_projection_matrix(projection, true);
    renderer->set_view_matrix(view, false);
    EXPECT_EQ(renderer->get_projection_matrix().m[14], -3);
    EXPECT_EQ(renderer->get_view_matrix().m[12], 5);
    if (context_is(fixed_pipeline)) {
        float loaded[16] = {};
        // OpenGL returns matrices column by column, so equal indices here mean that the array was
        // passed on without being transposed. Elements 12 and 14 are the x and z translation.
        glGetFloatv(GL_PROJECTION_MATRIX, loaded);
        EXPECT_EQ(loaded[0], 2);
        EXPECT_EQ(loaded[14], -3);
        glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
        EXPECT_EQ(loaded[12], 0) << "the view matrix was loaded without being asked for";
    }
}

TEST_F(RenderStates, ResetRestoresWhatStartLeft) {
    renderer->set_blending_state(true);
    renderer->set_scissor_test_state(true);
    renderer->set_depth_test_state(false);
    renderer->set_depth_mask_state(false);
    renderer->set_depth_func(DEPTH_FUNC_ALWAYS);
    // These two are changed behind the renderer's back, so the reset has to write the states
    // themselves and cannot rely on what its setters last recorded.
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);

    EXPECT_TRUE(renderer->reset_render_states());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DITHER));
    EXPECT_EQ(gl_integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(gl_integer(GL_BLEND_DST_RGB), GL_ONE);
}

TEST_F(RenderStates, ClipDistancesGoByTheirExactNames) {
    const struct {
        const char* name;
        GLenum enabled; // 0 for none.
    } names[] = {{"GL_CLIP_DISTANCE1", GL_CLIP_DISTANCE1},
                 {"GL_CLIP_DISTANCE3", GL_CLIP_DISTANCE3},
                 {"GL_CLIP_DISTANCE4", 0},
                 {"GL_CLIP_DISTANCE0 ", 0},
                 {nullptr, 0}};
    for (const auto& entry : names) {
        renderer->enable_clip_distance(entry.name);
        // Six distances are looked at for each name, so enabling the wrong one is caught too. With
        // 0 as the expected value none may be on.
        for (GLenum distance = GL_CLIP_DISTANCE0; distance < GL_CLIP_DISTANCE0 + 6; ++distance)
            EXPECT_EQ(glIsEnabled(distance), distance == entry.enabled) << (entry.name ? entry.name : "null");
        // Also clears the way for the next name, whose check expects the other distances to be
        // off.
        renderer->disable_clip_distance(entry.name);
        if (entry.enabled) {
            EXPECT_FALSE(glIsEnabled(entry.enabled));
        }
    }
}

} // namespace
} // namespace omrin::test
