#include "support/gl_test.h"

#include <cstdlib>
#include <stdexcept>

namespace omrin::test {

bool context_is(unsigned contexts) {
    const char* setting = std::getenv("OMRIN_TEST_CONTEXT");
    const std::string_view name = setting ? setting : "";
    return contexts & (name == "core" ? core_profile : name == "2.1" ? gl_2_1 : compatibility);
}

std::string vertex_glsl_opening() {
    return context_is(gl_2_1) ? "#version 120\n#define in attribute\n#define out varying\n"
                              : "#version 150\n";
}

std::string pixel_glsl_opening() {
    return context_is(gl_2_1)
               ? "#version 120\n#define in varying\n#define color gl_FragColor\n#define texture texture2D\n"
               : "#version 150\nout vec4 color;\n";
}

RenderWindow_ExtraData GlTest::context_params() {
    RenderWindow_ExtraData params;
    params.depth_bits = 24;
    params.core_profile = context_is(core_profile);
    if (params.core_profile) params.gl_major = 3;
    return params;
}

GlTest::GlTest(int width, int height) : width(width), height(height), host(width, height) {
    renderer = Kernel::get()->load_core_opengl_renderer_plugin(true);
    renderer->initialize();
    window = renderer->render_window_create();
    RenderWindow_ExtraData params = context_params();
    if (!window->create(nullptr, host.handle(), width, height, "Off", nullptr, &params) || !renderer->start())
        throw std::runtime_error("no OpenGL context");

    // A run on the wrong context would pass and prove nothing.
    const bool old = !window->check_gl_version(3, 2);
    const bool core = !old && (gl_integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT);
    if (!context_is(old ? gl_2_1 : core ? core_profile : compatibility))
        throw std::runtime_error("the driver gave another kind of context than the one asked for");

    glViewport(0, 0, width, height);
    clear();
    log.clear();
}

GlTest::~GlTest() {
    // Without a context, which a test may have released, there is no version and no error to ask for.
    if (glGetString(GL_VERSION)) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left pending";
    }
    // Before the host's window goes.
    core::stop(nullptr);
}

void GlTest::clear(Rgb color) {
    renderer->clear_color_depth_buffers_rgba(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1, 1);
}

} // namespace omrin::test
