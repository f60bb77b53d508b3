/*
 * Tests renderers from three sides: the built-in OpenGL one with its life cycle, logging and
 * windows, the library's shutdown while renderer objects are still alive, and renderers derived
 * from a stub or loaded from a plug-in library. The OpenGL tests rely on the context that GlTest
 * sets up, and those that release it or make another one current have to mind which context later
 * calls reach. The derived renderers need no context. One of them turns the calls it receives from
 * the library into lines of text, so a test can compare a whole sequence at once.
 */
#include "stub_renderer.h"
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_buffer.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/mesh.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

using OpenGLRenderer = GlTest;

TEST_F(OpenGLRenderer, SaysWhatItIs) {
    EXPECT_STREQ(renderer->get_name(), "OpenGL");
    EXPECT_STREQ(renderer->get_description(), "OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
    EXPECT_EQ(renderer->get_version_major(), 0);
    EXPECT_EQ(renderer->get_version_minor(), 1);
    EXPECT_EQ(renderer->get_version_patch(), 0);
    EXPECT_THAT(renderer->get_build_info(),
                testing::MatchesRegex("BUILD_DATE: \\[.+\\] - BUILD_TIME: \\[.+\\]"));
    EXPECT_EQ(renderer->get_type(), PLUGIN_TYPE_RENDERER);
    EXPECT_STREQ(renderer->get_api_name(), "OpenGL");
    EXPECT_EQ(renderer->get_api_type(), OMRIN_API3D_OPENGL);
    EXPECT_EQ(renderer->get_ctx(), nullptr);
    EXPECT_TRUE(renderer->get_core_plugin_state());

    // The argument chooses between the two results: false hands back the core renderer that exists
    // already, true makes another one without replacing it.
    EXPECT_EQ(Kernel::get()->load_core_opengl_renderer_plugin(false), renderer);
    Renderer* second = Kernel::get()->load_core_opengl_renderer_plugin(true);
    EXPECT_NE(second, renderer);
    EXPECT_EQ(Kernel::get()->load_core_opengl_renderer_plugin(false), renderer)
        << "the first one is the core";
}

TEST_F(OpenGLRenderer, EachLifeCycleStepLogsOnceAndStartingTwiceChangesNothing) {
    const std::string id = std::to_string(renderer->get_id());
    renderer->initialize();
    // The fixture has already initialised and started this renderer, so both repeated calls must
    // do nothing. The scissor test is switched on as a marker, because a real start resets the
    // render states.
    renderer->set_scissor_test_state(true);
    EXPECT_TRUE(renderer->start());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "a second start reset the render states";
    EXPECT_TRUE(log.lines().empty()) << "a second initialize or start logged";

    EXPECT_TRUE(renderer->stop());
    EXPECT_TRUE(renderer->stop());
    EXPECT_TRUE(renderer->terminate());
    EXPECT_TRUE(renderer->terminate());
    const auto lines = log.lines(LOG_LEVEL_DEBUG);
    // Each step was called twice but may log once. The lines are matched whole, with the id, so
    // another renderer's steps do not count.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "plugin OpenGL (id=" + id + ") - stop()"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "plugin OpenGL (id=" + id + ") - terminate()"), 1);

    Renderer* fresh = Kernel::get()->load_core_opengl_renderer_plugin(true);
    // Loading may log lines of its own; they are dropped so that the check below sees only what
    // stop writes.
    log.clear();
    EXPECT_TRUE(fresh->stop()) << "before start";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(OpenGLRenderer, StartLogsTheDriverAndOnRequestEachFunctionItFetches) {
    // The driver is described to a renderer that has a window.
    Renderer* fresh = Kernel::get()->load_core_opengl_renderer_plugin(true);
    HostWindow fresh_host(8, 8);
    RenderWindow_ExtraData params = context_params();
    ASSERT_TRUE(
        fresh->render_window_create()->create(nullptr, fresh_host.handle(), 8, 8, nullptr, nullptr, &params));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fresh->start_with_gl_func_log(true));
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();

    const std::string prefix = "OpenGL function pointer - ";
    std::vector<std::string> fetches;
    for (const std::string& line : log.lines(LOG_LEVEL_INFO))
        if (line.rfind(prefix, 0) == 0) fetches.push_back(line);
    ASSERT_EQ(fetches.size(), 152u) << "one for each but the two of the window system";
    EXPECT_EQ(fetches.front(), prefix + "glPatchParameteri FETCHED OK.");
    EXPECT_THAT(fetches, Contains(HasSubstr("glDrawArraysInstancedARB")));

    // Each line says what the driver says of that name, and the same text is printed behind a newline.
    std::string each_printed;
    for (const std::string& line : fetches) {
        // The name runs from the end of the prefix to the next space. The prefix has 26
        // characters, so for "glPatchParameteri FETCHED OK." the space is found at 43 and the name
        // takes 43 - 26 = 17 characters.
        const std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        // The expected line is rebuilt from the driver's own answer, so a function that is absent
        // must be logged as such and does not fail the test.
        EXPECT_EQ(line, prefix + name + (gl_function(name.c_str()) ? " FETCHED OK." : " NOT AVAILABLE!"));
        each_printed += "\n" + line;
    }
    // Comparing the whole output also fixes the order of the lines and rules out any other text on
    // stdout.
    EXPECT_EQ(printed, each_printed);

    const auto debug = log.lines(LOG_LEVEL_DEBUG);
    EXPECT_THAT(debug, Contains(StartsWith("Renderer start(): GL_VERSION: ")));
    EXPECT_THAT(debug, Contains(StartsWith("Renderer start(): GL_RENDERER: ")));
    EXPECT_THAT(debug, Contains(StartsWith("Renderer start(): GL_EXT_texture_compression_s3tc supported: ")));
    EXPECT_THAT(debug, Contains(StartsWith("Renderer start(): GL_ARB_shader_subroutine supported: ")));

    // The flag is the last start's.
    log.clear();
    // A renderer started the plain way follows one that asked for the function log. Neither this
    // start nor the window calls after it may log a function pointer.
    Kernel::get()->load_core_opengl_renderer_plugin(true)->start();
    window->make_current(true);
    window->set_vsync(true);
    EXPECT_FALSE(log.has("OpenGL function pointer"));
    // The host window is a local and goes before the fixture does, so the render window on it is
    // killed here. The fixture's own window is then made current again.
    fresh->render_window_kill_all();
    window->make_current(true);
}

TEST_F(OpenGLRenderer, WithoutAContextStartFailsAndNothingReachesOpenGL) {
    Renderer* fresh = Kernel::get()->load_core_opengl_renderer_plugin(true);
    window->make_current(false);
    // The refusal must also leave the renderer unstarted, so that it can be started later once a
    // context is current.
    EXPECT_FALSE(fresh->start());
    EXPECT_FALSE(fresh->is_started());
    EXPECT_EQ(fresh->get_gl_version(), nullptr);
    EXPECT_FALSE(fresh->get_gl_version_numbers(nullptr, nullptr));
    // This is the fixture's renderer, which was started and has lost its context only for now; its
    // error check has to answer 0.
    EXPECT_EQ(renderer->check_gl_error(true, "no context"), 0);
    window->make_current(true);
}

TEST_F(OpenGLRenderer, AStoppedRendererRefusesUntilItStartsAgain) {
    // The frame is blue before the stop, so a red clear that got through would show in the centre
    // pixel.
    clear(blue);
    ASSERT_TRUE(renderer->stop());
    // For these two calls the refusal is read from OpenGL itself: the pixel stays blue and
    // GL_BLEND stays off.
    renderer->clear_color_buffer_rgba(1, 0, 0, 1);
    renderer->set_blending_state(true);
    EXPECT_EQ(read().center(), blue);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(renderer->reset_render_states());
    EXPECT_FALSE(renderer->rasterizer_apply_state());
    EXPECT_FALSE(renderer->set_debug_message_callback(nullptr, nullptr));
    // Queries on a stopped renderer answer 0 or false, which a caller must not take for a real
    // limit or framebuffer.
    EXPECT_EQ(renderer->get_max_texture_size(), 0);
    EXPECT_EQ(renderer->get_current_framebuffer(), 0u);
    int x = 5;
    EXPECT_FALSE(renderer->get_max_compute_work_group_size(&x, nullptr, nullptr));
    EXPECT_EQ(renderer->get_framebuffer_rgba_u8_size(nullptr, nullptr, nullptr), 0u);
    EXPECT_FALSE(renderer->render_target_create()->create(8, 8, PF_RGBA_U8, false, false, false, 0));

    ASSERT_TRUE(renderer->start());
    // The same clear that was refused above now takes effect, so a stop can be undone by a start.
    renderer->clear_color_buffer_rgba(1, 0, 0, 1);
    EXPECT_EQ(read().center(), red);
}

TEST_F(OpenGLRenderer, KillingWindowsForgetsTheCurrentOneAndRefusesStrangers) {
    HostWindow other_host(8, 8);
    RenderWindow* other = renderer->render_window_create();
    // Making a render window is enough to become the renderer's current one, even without a
    // context. The current OpenGL context is a separate matter: it still belongs to the fixture's
    // window, as the kill below shows.
    EXPECT_EQ(renderer->get_current_render_window(), other);
    EXPECT_FALSE(renderer->render_window_kill(nullptr));
    // The pointer leads to an object of another type, so the renderer has to recognise a stranger
    // by its address, without looking inside.
    EXPECT_FALSE(renderer->render_window_kill(reinterpret_cast<RenderWindow*>(&other_host)));

    EXPECT_TRUE(renderer->render_window_kill(window));
    EXPECT_EQ(renderer->get_current_render_window(), other) << "the current window changed";
    EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "the killed window's context is still current";
    EXPECT_TRUE(renderer->render_window_kill(other));
    EXPECT_EQ(renderer->get_current_render_window(), nullptr);

    renderer->render_window_create();
    EXPECT_FALSE(renderer->render_window_kill_all()) << "always false";
    EXPECT_EQ(renderer->get_current_render_window(), nullptr);
}

// How a host may end: any order of the renderer's own steps and the library's, with windows and targets
// alive, and with its own window perhaps gone first.
enum class Step { stop, terminate, kill_windows, close_host, kill_targets };

// Adds a renderer with its own host window that a test can bring up repeatedly through open(). The
// renderer belongs to the library, so own must not be used after core::stop until open() has set
// it again, while the host window belongs to the fixture and may go before or after the library.
class ShutDown : public GlTest {
protected:
    // A library started afresh, with a renderer drawing into a window of its own and two targets.
    void open() {
        core::start(nullptr, false, nullptr, nullptr);
        // The library is stopped between two calls of open(), so the log is attached anew after
        // each start.
        log.attach();
        own_host = std::make_unique<HostWindow>(16, 16);
        own = Kernel::get()->load_core_opengl_renderer_plugin(true);
        own->initialize();
        RenderWindow_ExtraData params = context_params();
        // The order is forced: start fails without a current context, which create provides, and a
        // renderer that is not started refuses to create targets.
        ASSERT_TRUE(own->render_window_create()->create(nullptr, own_host->handle(), 16, 16, nullptr, nullptr,
                                                        &params));
        ASSERT_TRUE(own->start());
        ASSERT_TRUE(own->render_target_create()->create(8, 8, PF_RGBA_U8, false, false, false, 0));
        ASSERT_TRUE(
            own->render_target_create()->create_with_renderbuffers(8, 8, PF_RGBA_U8, true, 1, true, 0));
    }

    std::unique_ptr<HostWindow> own_host;
    Renderer* own = nullptr;
};

TEST_F(ShutDown, IsCleanInAnyOrder) {
    // The fixture has the library running already; it is stopped so that open() can start afresh.
    core::stop(nullptr);
    // The empty first order leaves all the cleaning up to core::stop. A failure is traced by
    // index, counted from 0, so "order 8" is the host window closed first with no other step
    // before core::stop.
    const std::vector<Step> orders[] = {
        {},
        {Step::stop},
        {Step::terminate},
        {Step::stop, Step::terminate},
        {Step::terminate, Step::stop},
        {Step::kill_windows},
        {Step::stop, Step::kill_windows},
        {Step::kill_windows, Step::stop, Step::terminate},
        {Step::close_host},
        {Step::close_host, Step::stop, Step::terminate},
        {Step::stop, Step::kill_targets},
    };
    for (size_t i = 0; i < std::size(orders); ++i) {
        SCOPED_TRACE("order " + std::to_string(i));
        open();
        for (const Step step : orders[i]) {
            switch (step) {
            case Step::stop: EXPECT_TRUE(own->stop()); break;
            case Step::terminate: EXPECT_TRUE(own->terminate()); break;
            case Step::kill_windows: own->render_window_kill_all(); break;
            case Step::close_host: own_host.reset(); break;
            case Step::kill_targets: own->render_target_kill_all(); break;
            }
        }
        EXPECT_TRUE(core::stop(nullptr));
        EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "a context outlived the library";
        // With false no renderer is made, so null means that the core one is gone with the
        // library.
        EXPECT_EQ(Kernel::get()->load_core_opengl_renderer_plugin(false), nullptr);
        // Orders without close_host end with the host window outliving the library. After
        // close_host the pointer is already empty and reset does nothing.
        own_host.reset();
    }
}

TEST_F(ShutDown, ATargetKilledWhileTheRendererRunsTakesItsObjectsAlong) {
    RenderTarget* target = renderer->render_target_create();
    ASSERT_TRUE(target->create_cubemap(8, PF_RGBA_U8, true, CUBEMAP_DEPTH_RENDERBUFFER, false));
    // Both names are read while the target exists, since the pointer is no use after the kill;
    // OpenGL can still be asked about the bare numbers.
    const GLuint framebuffer = target->get_framebuffer_id();
    const GLuint cube = target->get_color_cube_texture_id();
    EXPECT_TRUE(renderer->render_target_kill(target));
    EXPECT_FALSE(GL_CALL(glIsFramebuffer)(framebuffer));
    EXPECT_FALSE(glIsTexture(cube));

    // After stop the objects stay with the context, which the window takes along.
    target = renderer->render_target_create();
    ASSERT_TRUE(target->create(8, 8, PF_RGBA_U8, false, false, false, 0));
    // The id is kept for the lookup after the kill, which shows that a stopped renderer still
    // takes the target off its books.
    const int id = target->get_id();
    renderer->stop();
    EXPECT_TRUE(renderer->render_target_kill(target));
    EXPECT_EQ(renderer->render_target_get_by_id(id), nullptr);
}

TEST(ForeignRenderer, ADerivedRendererIsAPlugInLikeTheBuiltInOne) {
    core::start(nullptr, false, nullptr, nullptr);
    bool destroyed = false;
    // Created with new and not deleted here, because insert_core_plugin hands it to the library,
    // which releases it in core::stop. The flag lives on this stack frame and so outlasts the stub
    // that sets it.
    auto* stub = new StubRenderer(&destroyed);
    EXPECT_EQ(stub->get_type(), PLUGIN_TYPE_RENDERER);
    EXPECT_EQ(stub->get_api_type(), OMRIN_API3D_NONE);
    EXPECT_EQ(stub->get_current_render_window(), nullptr);
    EXPECT_EQ(stub->get_ctx(), nullptr);

    ASSERT_TRUE(Kernel::get()->insert_core_plugin(stub));
    // Despite its name, the call returns whichever renderer is the core one, here the stub, when
    // no new one is asked for.
    Renderer* found = Kernel::get()->load_core_opengl_renderer_plugin(false);
    ASSERT_EQ(found, stub);
    EXPECT_STREQ(found->get_api_name(), "Stub API");
    EXPECT_EQ(found->get_max_texture_size(), 77) << "the library's call missed the derived operation";
    EXPECT_STREQ(found->get_gl_vendor(), "omrin tests");
    EXPECT_TRUE(found->initialize());
    EXPECT_TRUE(found->start());

    core::stop(nullptr);
    EXPECT_TRUE(destroyed) << "the library did not release it";
}

TEST(ForeignRenderer, TheApiNameIsCutAt127CharactersAndNullEmptiesIt) {
    StubRenderer stub;
    // Of the 200 characters 127 must come back, so 73 are cut. Building a std::string from the
    // result reads up to the terminating null, so the comparison also shows that the cut name is
    // terminated in the right place.
    const std::string long_name(200, 'n');
    stub.set_api_name(long_name.c_str());
    EXPECT_EQ(std::string(stub.get_api_name()), long_name.substr(0, 127));
    stub.set_api_name(nullptr);
    EXPECT_STREQ(stub.get_api_name(), "");
}

TEST(RasterizerRecord, ComparesEveryFieldAndANaNOffsetEqualsNothing) {
    Renderer_Rasterizer_State changed;
    changed.cull_face_state = true;
    changed.reserved = 1;
    EXPECT_FALSE(changed == Renderer_Rasterizer_State());
    // After init the record must equal a new one, which covers the reserved field too; the checks
    // below then name the defaults themselves.
    changed.init();
    EXPECT_TRUE(changed == Renderer_Rasterizer_State()) << "init did not restore the defaults";
    EXPECT_EQ(changed.fill_mode, u32(POLYGON_MODE_FILL));
    EXPECT_EQ(changed.polygon_mode_face, u32(POLYGON_FACE_FRONT_AND_BACK));
    EXPECT_EQ(changed.cull_face, u32(POLYGON_FACE_BACK));
    EXPECT_TRUE(changed.front_face_ccw);

    Renderer_Rasterizer_State odd;
    // NaN differs from itself, so comparing field by field says no even for the same object, where
    // comparing the bytes would say yes. Code that skips unchanged states would therefore apply
    // this one each time.
    odd.polygon_offset_units = std::nanf("");
    EXPECT_FALSE(odd == odd);
}

TEST(ForeignRenderer, APlugInLibraryCanBringARenderer) {
    core::start(nullptr, false, nullptr, nullptr);
    Plugin* plugin = Kernel::get()->load_plugin("plugins/stub_renderer.dll", false, false);
    ASSERT_NE(plugin, nullptr);
    // A dynamic_cast gives null if the object is not a Renderer as this program knows it, and the
    // test then stops before calling through a wrong type.
    auto* loaded = dynamic_cast<Renderer*>(plugin);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(plugin->get_type(), PLUGIN_TYPE_RENDERER);
    EXPECT_FALSE(plugin->get_core_plugin_state());
    EXPECT_EQ(loaded->get_max_texture_size(), 77);
    EXPECT_EQ(Kernel::get()->load_core_opengl_renderer_plugin(false), nullptr) << "a library's is not core";
    core::stop(nullptr);
}

/// One call as a line of text: the operation, then each argument.
template <class... Arguments>
std::string call(const char* operation, const Arguments&... arguments) {
    // The arguments follow from left to right, each behind a space: call("set_viewport", 1, 2, 30,
    // 40) gives "set_viewport 1 2 30 40". A bool is written as 0 or 1, a const char* as its text
    // and a pointer to a data record as its address, so records are never read.
    std::ostringstream line;
    line << operation;
    ((line << ' ' << arguments), ...);
    return line.str();
}

// The library drives a renderer derived here through its own idea of the slot order, from a camera's bind, a
// program's making, a mesh's draw and a GPU buffer, whose operations lie near the end of the order: one that
// arrives under another name, with other arguments or not at all means that this program's header and the
// library disagree.
class RecordingRenderer : public StubRenderer {
public:
    // Holds one line for each recorded call, in order of arrival. The tests build their expected
    // lines with the same call(), so both sides are formatted alike. Operations that are not
    // overridden here go to StubRenderer and leave no line.
    std::vector<std::string> calls;
    // The matrices are kept beside the text, because floating-point values need a comparison with
    // a tolerance; a later call replaces the earlier value.
    mat4 projection;
    mat4 view;

    void set_viewport(int x, int y, int width, int height) override {
        note("set_viewport", x, y, width, height);
    }
    void set_scissor(int x, int y, int width, int height) override {
        note("set_scissor", x, y, width, height);
    }
    void set_projection_matrix(const mat4& matrix, bool load_fixed_pipeline) override {
        projection = matrix;
        note("set_projection_matrix", load_fixed_pipeline);
    }
    void set_view_matrix(const mat4& matrix, bool load_fixed_pipeline) override {
        view = matrix;
        note("set_view_matrix", load_fixed_pipeline);
    }

    bool gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                             const char* source, int /*size*/) override {
        // The source is written as text up to its terminating null, which is why the size is left
        // out. Returning true reports the shader as accepted, so the library can go on to the next
        // one.
        note("gpu_program_shader_load_from_memory", program, type, source);
        return true;
    }
    bool gpu_program_kill(GpuProgramData* program) override {
        note("gpu_program_kill", program);
        return true;
    }

    bool mesh_data_render_prepare(MeshData* data) override {
        note("mesh_data_render_prepare", data);
        return true;
    }
    void mesh_data_render_draw(MeshData* data) override { note("mesh_data_render_draw", data); }
    bool mesh_data_render_finish(MeshData* data) override {
        note("mesh_data_render_finish", data);
        return true;
    }
    bool mesh_data_gpu_free(MeshData* data) override {
        note("mesh_data_gpu_free", data);
        return true;
    }

    bool gpu_buffer_alloc(GpuBufferData* buffer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage, i64 size,
                          const void* /*data*/) override {
        // The size arrives as an i64 and is expected as an int, which makes no difference once
        // both are text.
        note("gpu_buffer_alloc", buffer, type, usage, size);
        return true;
    }
    bool gpu_buffer_free(GpuBufferData* buffer) override {
        note("gpu_buffer_free", buffer);
        return true;
    }

private:
    template <class... Arguments>
    void note(const char* operation, const Arguments&... arguments) {
        calls.push_back(call(operation, arguments...));
    }
};

class LibraryDrivesADerivedRenderer : public LibraryTest {
protected:
    // Each test gets a new fixture and so starts with an empty list of calls. The recorder is a
    // plain member that is passed to each library call and never inserted into the kernel, so the
    // library does not own it.
    RecordingRenderer recorder;
};

TEST_F(LibraryDrivesADerivedRenderer, FromACameraBind) {
    auto* camera = new Camera;
    camera->set_viewport(1, 2, 30, 40);
    // Away from the origin the view matrix cannot be the identity, so the comparison below means
    // something.
    camera->set_position(vec4(3, 4, 5, 1));
    camera->bind(&recorder, true, true, true, true, false);
    // ElementsAre demands exactly these calls in this order: an extra, absent or swapped one
    // fails.
    EXPECT_THAT(recorder.calls,
                ElementsAre(call("set_viewport", 1, 2, 30, 40), call("set_scissor", 1, 2, 30, 40),
                            call("set_projection_matrix", false), call("set_view_matrix", false)));
    EXPECT_THAT(recorder.projection, IsNear(camera->get_projection_matrix()));
    EXPECT_THAT(recorder.view, IsNear(camera->get_view_matrix()));
    camera->release();
}

TEST_F(LibraryDrivesADerivedRenderer, FromAProgramsMakingAndRelease) {
    // Two sources are given and the other four are null, so exactly two load calls are expected,
    // vertex before pixel.
    GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_shaders(
        &recorder, "vertex text", "pixel text", nullptr, nullptr, nullptr, nullptr, "driven");
    // Fetched before the release, after which the program must not be touched. The expected lines
    // use the pointer only as an address.
    GpuProgramData* data = program->get_data_ptr();
    EXPECT_TRUE(program->is_valid());
    GpuProgramMgr::get().release_resource(&recorder, program);
    EXPECT_THAT(
        recorder.calls,
        ElementsAre(call("gpu_program_shader_load_from_memory", data, GPU_SHADER_VERTEX, "vertex text"),
                    call("gpu_program_shader_load_from_memory", data, GPU_SHADER_PIXEL, "pixel text"),
                    call("gpu_program_kill", data)));
}

TEST_F(LibraryDrivesADerivedRenderer, FromAMeshsDrawAndRelease) {
    auto* mesh = new Mesh;
    // Three vertices and one face with the indexes 0, 1 and 2 make the smallest mesh with
    // something to draw; the first argument of set_face_indexes is the face number.
    mesh->set_vertex_alloc_params_num_vertices(3);
    ASSERT_TRUE(mesh->alloc_vertex_data());
    ASSERT_TRUE(mesh->alloc_face_data(1));
    ASSERT_TRUE(mesh->set_face_indexes(0, 0, 1, 2));
    // Taken before the release for the same reason as in the program test: afterwards it serves
    // only as an address to compare. Drawing accounts for the first three calls, the release for
    // the last.
    const MeshData* store = mesh->get_mesh_data();
    mesh->render(&recorder);
    mesh->release(&recorder);
    EXPECT_THAT(recorder.calls,
                ElementsAre(call("mesh_data_render_prepare", store), call("mesh_data_render_draw", store),
                            call("mesh_data_render_finish", store), call("mesh_data_gpu_free", store)));
}

TEST_F(LibraryDrivesADerivedRenderer, FromAGpuBuffer) {
    auto* buffer = new GpuBuffer;
    EXPECT_EQ(buffer->alloc(&recorder, GPU_BUFFER_SHADER_STORAGE, BUFFER_USAGE_DYNAMIC_DRAW, 64, nullptr), 1);
    EXPECT_TRUE(buffer->free(&recorder));
    EXPECT_THAT(recorder.calls, ElementsAre(call("gpu_buffer_alloc", buffer->get_data(),
                                                 GPU_BUFFER_SHADER_STORAGE, BUFFER_USAGE_DYNAMIC_DRAW, 64),
                                            call("gpu_buffer_free", buffer->get_data())));
    // Released last because the expectation above still asks the buffer for its data pointer. This
    // release takes no renderer, so the GPU side was freed through the recorder beforehand.
    buffer->release();
}

} // namespace
} // namespace omrin::test
