/*
 * Covers window behaviour that belongs to Win32 and WGL: dead handles, pixel formats, the swap
 * interval and list sharing. Two tests call create again on the fixture's own window with other
 * parameters. Where possible the outcome is read from Win32 or the driver directly, so the
 * library's own answer is checked against a second source.
 */
#include "support/gl_test.h"

#include <windows.h>

namespace omrin::test {
namespace {

using WglWindow = GlTest;

TEST_F(WglWindow, AHandleThatIsNoLongerAWindowIsRefused) {
    // The temporary host window is destroyed at the end of this statement, so the copied value
    // names a window that is gone.
    HWND closed = *HostWindow(8, 8).handle();
    EXPECT_FALSE(renderer->render_window_create()->create(nullptr, &closed, 8, 8));
}

TEST_F(WglWindow, HandsOutTheCurrentHandlesAndTheWglExtensions) {
    EXPECT_EQ(window->get_dc(), wglGetCurrentDC());
    EXPECT_EQ(*window->get_gl_context_ptr(), wglGetCurrentContext());
    EXPECT_TRUE(window->is_extension_supported("WGL_ARB_pixel_format"));
    EXPECT_GT(window->get_num_wgl_extensions(), 0);
}

TEST_F(WglWindow, KeepingThePixelFormatOverridesAMultisampleRequest) {
    const int format = GetPixelFormat(window->get_dc());
    RenderWindow_ExtraData params = context_params();
    params.keep_pixel_format = true;
    // The host window already has a pixel format, and keeping it wins over the text: 0 samples
    // instead of 4.
    ASSERT_TRUE(window->create(nullptr, host.handle(), width, height, "4X MSAA", nullptr, &params));
    EXPECT_EQ(GetPixelFormat(window->get_dc()), format);
    EXPECT_EQ(gl_integer(GL_SAMPLES), 0);

    // This window never got a pixel format, so there is none to keep and create has to fail.
    HostWindow without_format(8, 8);
    EXPECT_FALSE(window->create(nullptr, without_format.handle(), 8, 8, nullptr, nullptr, &params));
}

TEST_F(WglWindow, AMultisampleCountThatTheDriverLacksGivesAPlainWindowAndLeavesNoProbe) {
    HostWindow other(width, height);
    RenderWindow_ExtraData params = context_params();
    params.depth_bits = 64;
    ASSERT_TRUE(window->create(nullptr, other.handle(), width, height, "8X MSAA", nullptr, &params));
    EXPECT_EQ(gl_integer(GL_SAMPLES), 0);

    WNDCLASSA probe_class;
    // The lookup fails only if the class is not registered, so a probe class left behind would
    // show here.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "OMRIN_DummyRW", &probe_class));
    // The window now sits on the local host window, which goes before the fixture does.
    window->destroy();
}

TEST_F(WglWindow, VsyncReachesTheDriverAndAMissingDelayIsRefused) {
    const auto interval = reinterpret_cast<int(WINAPI*)()>(gl_function("wglGetSwapIntervalEXT"));
    ASSERT_NE(interval, nullptr);
    for (const bool on : {false, true}) {
        EXPECT_TRUE(window->set_vsync(on));
        EXPECT_EQ(interval(), on);
    }
    if (!window->is_extension_supported("WGL_NV_delay_before_swap")) {
        EXPECT_FALSE(window->delay_before_swap(0.001f));
    }
}

TEST_F(WglWindow, ShareListsSaysWhetherTheDriverShared) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

    HostWindow other_host(8, 8);
    RenderWindow* other = renderer->render_window_create();
    RenderWindow_ExtraData params = context_params();
    ASSERT_TRUE(other->create(nullptr, other_host.handle(), 8, 8, nullptr, nullptr, &params));
    // The texture belongs to the fixture's context, while create has made the other one current.
    EXPECT_FALSE(glIsTexture(texture));

    other->make_current(false);
    EXPECT_FALSE(window->share_lists(nullptr));
    // Some drivers, Wine's among them, refuse a context that has ever been current.
    const bool shared = window->share_lists(other);
    other->make_current(true);
    EXPECT_EQ(glIsTexture(texture), shared);
    renderer->render_window_kill(other);
}

} // namespace
} // namespace omrin::test
