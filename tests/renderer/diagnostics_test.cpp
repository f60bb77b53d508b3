/*
 * Exercises the renderer's reporting side against a live OpenGL context: pending errors, debug
 * messages, driver texts, limits and vendor memory counters. Most tests ask the renderer for a
 * value and compare it with a direct OpenGL query, so the driver itself is the reference. The
 * error tests raise a real error with a bad call, then look at the returned code and at the
 * captured log. The renderer and the tests share one OpenGL error flag, so an error that a query
 * leaves pending turns up in the next glGetError.
 */
#include "support/gl_test.h"

#include <cstring>
#include <functional>

namespace omrin::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

using Diagnostics = GlTest;

TEST_F(Diagnostics, CheckGlErrorTakesThePendingErrorsAndLogsThemUnderALabel) {
    // No capability has this number, so the call changes no state and does nothing but raise
    // GL_INVALID_ENUM.
    glEnable(0xFFFF);
    EXPECT_EQ(renderer->check_gl_error(true, "after the bad enable"), GL_INVALID_ENUM);
    EXPECT_TRUE(log.has("[OpenGL] GL_ERROR - after the bad enable -  GL_INVALID_ENUM (1280)"));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the error was left pending";

    EXPECT_EQ(renderer->check_gl_error(true, "later"), 0);
    EXPECT_TRUE(log.has("[OpenGL] GL_OK - later"));
    // A null label drops the separator as well: the expected line is exactly "[OpenGL] GL_OK",
    // with no trailing dash.
    EXPECT_EQ(renderer->check_gl_error(true, nullptr), 0);
    EXPECT_THAT(log.lines(LOG_LEVEL_INFO), Contains("[OpenGL] GL_OK"));

    glViewport(0, 0, -1, -1);
    EXPECT_EQ(renderer->check_gl_error(true, nullptr), GL_INVALID_VALUE);
    EXPECT_TRUE(log.has("[OpenGL] GL_ERROR -  GL_INVALID_VALUE (1281)"));

    // The log is emptied first, so the last expectation sees only what the quiet check writes.
    // With false the error is still taken and returned, but not logged.
    log.clear();
    glEnable(0xFFFF);
    EXPECT_EQ(renderer->check_gl_error(false, "quiet"), GL_INVALID_ENUM);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Diagnostics, ErrorCodesHaveTheirNames) {
    const std::pair<int, const char*> names[] = {
        {0, "GL_NO_ERROR"},
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0507, "GL_UNKNOWN_ERROR"},
        {-1, "GL_UNKNOWN_ERROR"},
    };
    // The last two codes have no name of their own and share one fallback text; a null from the
    // lookup would fail the comparison.
    for (const auto& [code, name] : names) EXPECT_STREQ(renderer->get_gl_error_string(code), name) << code;
}

// What the host's callback received; message i and type i come from the same call. It lives on the
// test's stack, so the callback must be replaced before the test ends.
struct Heard {
    std::vector<std::string> messages;
    std::vector<u32> types;
};

void listen(u32, u32 type, u32, u32, int, const char* message, const void* user) {
    // OpenGL hands the user pointer back as const. Casting that away is allowed because the Heard
    // behind it was not declared const.
    auto* heard = static_cast<Heard*>(const_cast<void*>(user));
    heard->messages.emplace_back(message);
    heard->types.push_back(type);
}

TEST_F(Diagnostics, TheDebugCallbackHearsTheDriverAndTheBuiltInOneLogsIt) {
    ONLY_ON(modern);
    // A debug context, where the driver speaks at once.
    HostWindow debug_host(width, height);
    RenderWindow* debug_window = renderer->render_window_create();
    RenderWindow_ExtraData params = context_params();
    params.gl_major = 3;
    params.debug_context = true;
    ASSERT_TRUE(debug_window->create(nullptr, debug_host.handle(), width, height, nullptr, nullptr, &params));
    // Makes the driver call back on this thread before the faulty call returns. Without it a
    // message may come later or from another thread, and reading the results straight after the
    // call would be a race.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);

    Heard heard;
    ASSERT_TRUE(renderer->set_debug_message_callback(listen, &heard));
    glEnable(0xFFFF);
    // A debug message does not take the error, which still has to be removed from the flag here.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    ASSERT_FALSE(heard.messages.empty()) << "the host's callback was not called";
    EXPECT_THAT(heard.types, Contains(u32(GL_DEBUG_TYPE_ERROR_ARB)));

    // A null callback brings back the renderer's own one, which logs, and ends the driver's use of
    // the local Heard.
    ASSERT_TRUE(renderer->set_debug_message_callback(nullptr, nullptr));
    glEnable(0xFFFF);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    EXPECT_THAT(
        log.lines(LOG_LEVEL_INFO),
        Contains(StartsWith("[OpenGL Debug] source: GL_DEBUG_SOURCE_API_ARB - type: GL_DEBUG_TYPE_ERROR_ARB "
                            "- message: ")));
    renderer->render_window_kill(debug_window);
    // The debug window's context was current until now, so the fixture's own is made current again
    // for what runs after the test body.
    window->make_current(true);
}

TEST_F(Diagnostics, TheDriversTextsAndVersionAreThoseOfTheContext) {
    const auto gl_text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    EXPECT_STREQ(renderer->get_gl_version(), gl_text(GL_VERSION));
    EXPECT_STREQ(renderer->get_gl_renderer(), gl_text(GL_RENDERER));
    EXPECT_STREQ(renderer->get_gl_vendor(), gl_text(GL_VENDOR));
    EXPECT_STREQ(renderer->get_glsl_version(), gl_text(GL_SHADING_LANGUAGE_VERSION));
    // A core profile no longer has the single extension string; extensions are listed there one at
    // a time, so the renderer gives null.
    if (context_is(core_profile))
        EXPECT_EQ(renderer->get_gl_extensions(), nullptr);
    else
        EXPECT_THAT(renderer->get_gl_extensions(), HasSubstr("GL_ARB_framebuffer_object"));

    int major = -1, minor = -1;
    ASSERT_TRUE(renderer->get_gl_version_numbers(&major, &minor));
    EXPECT_THAT(gl_text(GL_VERSION), StartsWith(std::to_string(major) + "." + std::to_string(minor)));
    EXPECT_EQ(renderer->get_gl_version_major(), major);
    EXPECT_EQ(renderer->get_gl_version_minor(), minor);
    EXPECT_EQ(major, context_is(gl_2_1) ? 2 : 4);
    EXPECT_TRUE(renderer->get_gl_version_numbers(nullptr, nullptr));
}

TEST_F(Diagnostics, LimitsByNameGiveOpenGLsValues) {
    int x = -1, y = -1, z = -1, w = -1;
    // The limit has two values, so the other two outputs must be overwritten with 0. Starting all
    // four at -1 tells a written 0 from an output left alone.
    ASSERT_TRUE(renderer->get_limit_by_name("GL_MAX_VIEWPORT_DIMS", &x, &y, &z, &w));
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ(x, dims[0]);
    EXPECT_EQ(y, dims[1]);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(w, 0);

    const std::pair<const char*, GLenum> limits[] = {
        {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE},
        {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS},
        {"GL_MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS},
        {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS},
        {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS},
        {"GL_MAX_SAMPLES", GL_MAX_SAMPLES},
        {"GL_MAX_WIDTH", GL_MAX_TEXTURE_SIZE},
    };
    for (const auto& [name, constant] : limits) {
        ASSERT_TRUE(renderer->get_limit_by_name(name, &x, nullptr, nullptr, nullptr)) << name;
        EXPECT_EQ(x, gl_integer(constant)) << name;
        EXPECT_GT(x, 0) << name;
    }

    EXPECT_EQ(renderer->get_max_texture_size(), gl_integer(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(renderer->get_max_texture_dimension(), gl_integer(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(renderer->get_max_texture_image_units(), gl_integer(GL_MAX_TEXTURE_IMAGE_UNITS));
    EXPECT_EQ(renderer->get_max_combined_texture_image_units(),
              gl_integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    EXPECT_EQ(renderer->get_max_vertex_texture_image_units(), gl_integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS));
    EXPECT_EQ(renderer->get_max_vertex_attribs(), gl_integer(GL_MAX_VERTEX_ATTRIBS));
    // This getter gives one number for a pair of limits: the width.
    EXPECT_EQ(renderer->get_max_viewport_dims(), dims[0]);
    EXPECT_EQ(renderer->get_max_color_attachments(), gl_integer(GL_MAX_COLOR_ATTACHMENTS));
    EXPECT_EQ(renderer->get_max_samples(), gl_integer(GL_MAX_SAMPLES));
    // Anisotropic filtering comes with an extension: without it the limit is 0, and asking leaves no error.
    const bool anisotropic = window->is_extension_supported("GL_EXT_texture_filter_anisotropic") ||
                             window->is_extension_supported("GL_ARB_texture_filter_anisotropic");
    EXPECT_EQ(renderer->get_max_texture_anisotropy() > 0, anisotropic);
}

TEST_F(Diagnostics, ComputeLimitsComeOnePerAxis) {
    ONLY_ON(modern);
    int x = 0, y = 0, z = 0, w = -1;
    ASSERT_TRUE(renderer->get_limit_by_name("GL_MAX_COMPUTE_WORK_GROUP_SIZE", &x, &y, &z, &w));
    // The least that OpenGL 4.3 allows.
    EXPECT_GE(x, 1024);
    EXPECT_GE(y, 1024);
    EXPECT_GE(z, 64);
    EXPECT_EQ(w, 0);

    int count[3] = {};
    ASSERT_TRUE(renderer->get_max_compute_work_group_count(&count[0], &count[1], &count[2]));
    EXPECT_GE(count[2], 65535);
    ASSERT_TRUE(renderer->get_max_compute_work_group_size(&x, nullptr, nullptr));
    EXPECT_GE(x, 1024);
    EXPECT_GT(renderer->get_max_subroutines(), 0);
}

TEST_F(Diagnostics, AnUnknownLimitNameGivesZerosAndFalseWithoutAnOpenGLError) {
    // Names must match to the letter: wrong case, an empty name and a trailing space all count as
    // unknown.
    for (const char* name : {"GL_MAX_NOTHING", "gl_max_samples", "", "GL_MAX_SAMPLES "}) {
        int x = 9, y = 9, z = 9, w = 9;
        EXPECT_FALSE(renderer->get_limit_by_name(name, &x, &y, &z, &w)) << '"' << name << '"';
        // Each output starts at 9, so outputs left alone would add up to 36.
        EXPECT_EQ(x + y + z + w, 0) << '"' << name << '"';
    }
    EXPECT_FALSE(renderer->get_limit_by_name(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Diagnostics, VendorCountersThatTheDriverLacksAreZero) {
    const std::function<int()> counters[] = {
        [&] { return renderer->get_gpu_memory_total_kb_nv(); },
        [&] { return renderer->get_gpu_memory_available_kb_nv(); },
        [&] { return renderer->get_gpu_memory_usage_kb_nv(); },
        [&] { return renderer->get_num_gpus_amd(); },
        [&] { return renderer->get_gpu_memory_total_kb_amd(5); },
        [&] { return renderer->get_gpu_memory_total_kb_ati(); },
        [&] { return renderer->get_gpu_memory_usage_kb_amd(); },
        [&] { return renderer->get_gpu_memory_texture_free_kb_ati(); },
        [&] { return renderer->get_gpu_memory_vbo_free_kb_ati(); },
        [&] { return renderer->get_gpu_memory_renderbuffer_free_kb_ati(); },
    };
    // The zeros below hold only on a driver without these extensions. On one that has them the
    // test stops here instead of comparing real memory sizes with 0.
    ASSERT_FALSE(window->is_extension_supported("GL_NVX_gpu_memory_info"));
    ASSERT_FALSE(window->is_extension_supported("GL_ATI_meminfo"));
    for (size_t i = 0; i < std::size(counters); ++i) EXPECT_EQ(counters[i](), 0) << "counter " << i;
    // Instancing needs both entry points; one alone does not count as support.
    EXPECT_EQ(renderer->is_instancing_supported(),
              GL_CALL(glDrawElementsInstancedARB) != nullptr && GL_CALL(glVertexAttribDivisorARB) != nullptr);
}

} // namespace
} // namespace omrin::test
