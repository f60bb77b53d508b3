/*
 * Drives a render window on a live OpenGL context through refusals, version and extension queries,
 * multisampling, debug contexts, object sharing and switching between two windows. The fixture
 * adds a second host window and a second render window, which has no context until a test creates
 * one. OpenGL calls go to whichever context is current, so the order of create, make_current and
 * restore decides which window a clear or a read reaches.
 */
#include "support/gl_test.h"

#include <set>

namespace omrin::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

class RenderWindows : public GlTest {
protected:
    // This body runs before second_host is destroyed, so the render window is killed while its
    // host window still exists.
    ~RenderWindows() override { renderer->render_window_kill(second); }

    bool create_second(const char* msaa, RenderWindow* share_with, RenderWindow_ExtraData params) {
        return second->create(nullptr, second_host.handle(), width, height, msaa, share_with, &params);
    }

    HostWindow second_host{width, height};
    // Runs during construction, before SetUp, so GlTest's constructor must already have provided
    // the renderer.
    RenderWindow* second = renderer->render_window_create();
};

TEST_F(RenderWindows, AWindowWithoutAContextRefuses) {
    // The handle can be missing in two ways: a null pointer to it, or a valid pointer to a null
    // handle.
    WindowHandle no_window = nullptr;
    EXPECT_FALSE(second->create(nullptr, nullptr, 8, 8));
    EXPECT_FALSE(second->create(nullptr, &no_window, 8, 8));
    EXPECT_FALSE(second->make_current(true));
    EXPECT_FALSE(second->swap_buffers());
    EXPECT_FALSE(second->share_lists(window));
    EXPECT_FALSE(second->destroy());
    EXPECT_EQ(second->get_dc(), nullptr);
    EXPECT_EQ(second->get_api_version(), 2);
    EXPECT_EQ(second->get_num_extensions(), 0);

    clear(red);
    EXPECT_EQ(read().center(), red) << "the first window is still current";
}

TEST_F(RenderWindows, ReportsTheVersionThatOpenGLDoes) {
    int major = 0, minor = 0;
    ASSERT_TRUE(window->get_gl_version_numbers(&major, &minor));
    EXPECT_THAT(reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                testing::StartsWith(std::to_string(major) + "." + std::to_string(minor)));
    EXPECT_EQ(window->get_api_version(), major);
    EXPECT_TRUE(window->check_gl_version(major, minor));
    // The major number outranks the minor: on a 4.6 context 3.7 passes although 7 exceeds 6, while
    // 4.7 fails.
    EXPECT_TRUE(window->check_gl_version(major - 1, minor + 1));
    EXPECT_FALSE(window->check_gl_version(major, minor + 1));
}

TEST_F(RenderWindows, ListsEachExtensionOnceAndMatchesWholeNames) {
    const int count = window->get_num_extensions();
    std::set<std::string> names;
    // The set drops duplicates, so its size equals count only if no name came twice. A std::string
    // cannot be built from null, so each index below count must have a name.
    for (int i = 0; i < count; ++i) names.insert(window->get_extension_name(i));
    EXPECT_EQ(names.size(), size_t(count));
    EXPECT_EQ(window->get_num_gl_extensions() + window->get_num_wgl_extensions(), count);
    EXPECT_EQ(window->get_extension_name(count), nullptr);
    EXPECT_EQ(window->get_extension_name(-1), nullptr);

    EXPECT_TRUE(window->is_extension_supported("GL_ARB_texture_rectangle"));
    // This is the beginning of the supported name above, which a plain substring search would
    // accept.
    EXPECT_FALSE(window->is_extension_supported("GL_ARB_texture_rect"));
    EXPECT_FALSE(window->is_extension_supported(nullptr));

    window->free_extensions_list();
    EXPECT_FALSE(window->is_extension_supported("GL_ARB_texture_rectangle"));
    EXPECT_TRUE(window->update_extensions_list());
    EXPECT_EQ(window->get_num_extensions(), count);
}

TEST_F(RenderWindows, OnlyTheExactTextAsksForMultisampling) {
    for (const auto& [text, samples] : {std::pair{"4X MSAA", 4}, {"4x MSAA", 0}, {"Off", 0}}) {
        // Windows lets a window's pixel format be set only once, so each text gets a fresh host
        // window.
        HostWindow fresh(width, height);
        RenderWindow_ExtraData params = context_params();
        ASSERT_TRUE(second->create(nullptr, fresh.handle(), width, height, text, nullptr, &params)) << text;
        EXPECT_EQ(gl_integer(GL_SAMPLES), samples) << text;
        clear(green);
        EXPECT_EQ(read().center(), green) << text;
        EXPECT_TRUE(second->destroy());
    }
}

TEST_F(RenderWindows, ADebugContextHasItsFlag) {
    ONLY_ON(modern);
    RenderWindow_ExtraData params = context_params();
    params.gl_major = 3;
    params.debug_context = true;
    ASSERT_TRUE(create_second(nullptr, nullptr, params));
    EXPECT_TRUE(gl_integer(GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_DEBUG_BIT);
    EXPECT_THAT(log.lines(LOG_LEVEL_DEBUG), Contains("6"));
}

TEST_F(RenderWindows, SharingNeedsOpenGL3AndThenSharesObjects) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures merely reserves a name; glIsTexture says yes only after the first bind.
    glBindTexture(GL_TEXTURE_2D, texture);

    const bool shared = create_second(nullptr, window, context_params());
    EXPECT_EQ(shared, context_is(modern));
    // The question goes to the context current after create, which knows the texture only if
    // sharing worked.
    EXPECT_EQ(glIsTexture(texture), shared);
    if (!shared) {
        EXPECT_THAT(log.lines(LOG_LEVEL_WARNING), Contains(HasSubstr("requires OpenGL3+ support")));
    }
}

TEST_F(RenderWindows, EachWindowKeepsItsOwnFrameAndASavedContextComesBack) {
    clear(red);
    // Saved before create, which makes the second context current; the blue clear then leaves the
    // first window's red frame alone.
    second->save_current_context();
    ASSERT_TRUE(create_second(nullptr, nullptr, context_params()));
    clear(blue);

    second->restore_saved_context();
    EXPECT_EQ(read().center(), red);
    EXPECT_TRUE(second->make_current(true));
    EXPECT_EQ(read().center(), blue);
    EXPECT_TRUE(second->swap_buffers());

    EXPECT_TRUE(second->make_current(false));
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
}

} // namespace
} // namespace omrin::test
