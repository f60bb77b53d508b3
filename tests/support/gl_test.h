#pragma once

#include "support/frame.h"
#include "support/gl.h"
#include "support/host_window.h"
#include "support/library_test.h"

#include <omrin/renderer/render_window.h>
#include <omrin/renderer/renderer.h>

#include <memory>
#include <string>

namespace omrin::test {

/// CTest runs each drawing area once per context, chosen by OMRIN_TEST_CONTEXT.
enum Context : unsigned {
    compatibility = 1,
    core_profile = 2,
    gl_2_1 = 4,

    modern = compatibility | core_profile,   ///< OpenGL 4: vertex array objects, GLSL 1.50 and later.
    fixed_pipeline = compatibility | gl_2_1, ///< Client arrays, the matrix stacks, GLSL 1.20.
    any_context = modern | fixed_pipeline,
};

/// Whether this run's context is one of `contexts`.
bool context_is(unsigned contexts);

/// \name The opening lines of a GLSL text for this run's context
/// GLSL 1.50, or 1.20 on a 2.1 context with the newer words defined. After them a vertex text declares its
/// inputs `in` and its outputs `out`; a pixel text reads `in`, samples with `texture` and writes `color`.
///@{
std::string vertex_glsl_opening();
std::string pixel_glsl_opening();
///@}

/// Opens a test that means nothing on the other contexts.
#define ONLY_ON(contexts)                                                                                    \
    if (!::omrin::test::context_is(contexts)) GTEST_SKIP() << "needs another context"

/// A started renderer with a current window, cleared to black. A GL error that is still pending when the
/// test ends fails it; a test that expects one takes it with glGetError().
///
/// A derived fixture sets up in its constructor, where the renderer is ready, or in a SetUp() that
/// opens with ONLY_ON.
class GlTest : public LibraryTest {
protected:
    explicit GlTest(int width = 64, int height = 64);
    ~GlTest() override;

    /// What to pass to RenderWindow::create() for this run's context.
    static RenderWindow_ExtraData context_params();

    /// Clears the colour and the depth of the bound framebuffer.
    void clear(Rgb color = black);

    /// The window's worth of pixels from the framebuffer that is bound for reading.
    Frame read() const { return Frame(width, height); }

    const int width;
    const int height;
    HostWindow host;
    Renderer* renderer = nullptr;
    RenderWindow* window = nullptr;
};

} // namespace omrin::test
