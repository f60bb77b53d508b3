// Drawing moving boxes through the scene renderer, beside a hand-written loop that makes the same OpenGL
// calls.
//
// All the boxes share one store. With "material", each binds a material that holds the program; with
// "bound", the host binds the program once and the meshes have no material. The timed frame moves every
// box and draws it. Run with GALLIUM_NOOP=true GALLIUM_THREAD=0: the driver then costs next to nothing, and
// what remains is the caller's work.
#include "gl_tally.h"
#include "rows.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/kernel/core.h>
#include <omrin/kernel/kernel.h>
#include <omrin/renderer/render_window.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/solid_shapes.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>

#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace omrin::bench {
namespace {

constexpr int width = 256;
constexpr int height = 256;

const char* const vertex_shader =
    "#version 150\n"
    "in vec4 omrin_Position;\n"
    "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }\n";
const char* const pixel_shader = "#version 150\n"
                                 "out vec4 color;\n"
                                 "void main() { color = vec4(1.0, 0.5, 0.2, 1.0); }\n";

/// Where each of `count` boxes stands: a square of boxes in front of the camera. Worked out once, so that
/// neither side's frame pays for it.
std::vector<glm::vec3> places_of(size_t count) {
    size_t side = 1;
    while (side * side < count) ++side;
    const float step = 60.0f / float(side);
    std::vector<glm::vec3> places(count);
    for (size_t k = 0; k < count; ++k)
        places[k] = {-30 + step * float(k % side), -30 + step * float(k / side), -80};
    return places;
}

/// How far every box has moved at frame `frame`.
float shift_at(long frame) {
    return float(frame % 100) * 0.01f;
}

/// The library, started on a core-profile context with the program compiled.
struct Gpu {
    Gpu() {
        core::start(nullptr, false, nullptr, nullptr);
        renderer = Kernel::get()->load_core_opengl_renderer_plugin(true);
        renderer->initialize();
        window = renderer->render_window_create();
        RenderWindow_ExtraData params;
        params.gl_major = 3;
        params.core_profile = true;
        params.depth_bits = 24;
        if (!window->create(nullptr, &handle, width, height, "Off", nullptr, &params) || !renderer->start())
            throw std::runtime_error("no OpenGL context");
        program = GpuProgramMgr::get().create_gpu_program_from_shaders(
            renderer, vertex_shader, pixel_shader, nullptr, nullptr, nullptr, nullptr, "box");
        material = MaterialMgr::get().create_material("box");
        material->set_gpu_program(program);
        if (!program || !program->bind(renderer)) throw std::runtime_error("the program does not link");
        program->unbind(renderer);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
    }

    WindowHandle handle = reinterpret_cast<WindowHandle>(this);
    Renderer* renderer = nullptr;
    RenderWindow* window = nullptr;
    GpuProgram* program = nullptr;
    Material* material = nullptr;
};

Gpu& gpu() {
    static Gpu started;
    return started;
}

/// The boxes in a scene, built once for each count and kind and kept for the repetitions.
struct LibraryScene {
    LibraryScene(size_t count, bool with_material) : with_material(with_material), places(places_of(count)) {
        Renderer* renderer = gpu().renderer;
        auto* group = new Object;
        scene.add_node(group);
        for (size_t k = 0; k < count; ++k) {
            Mesh* mesh = nullptr;
            if (k == 0) {
                auto* box = new MeshBox;
                box->set_build_params(2, 2, 2, 1, 1, 1);
                mesh = box;
            } else {
                mesh = new Mesh;
                mesh->share_mesh_data(renderer, meshes[0]);
            }
            if (with_material) mesh->add_material(gpu().material);
            group->add_child(mesh);
            meshes.push_back(mesh);
        }
        group->build();
        camera = scene.camera_create();
        camera->build_projection_persp(60, 1, 1, 1000);
        camera->set_position(vec4(0, 0, 0, 1));
        camera->set_lookat(vec4(0, 0, -1, 1));
        camera->set_viewport(0, 0, width, height);
    }

    void frame(long number) {
        const float shift = shift_at(number);
        for (size_t k = 0; k < meshes.size(); ++k)
            meshes[k]->set_position(places[k].x + shift, places[k].y, places[k].z);
        Renderer* renderer = gpu().renderer;
        if (!with_material) gpu().program->bind(renderer);
        scene_renderer.render_scene(renderer, &scene, camera);
        if (!with_material) gpu().program->unbind(renderer);
    }

    bool with_material;
    std::vector<glm::vec3> places;
    Scene scene;
    std::vector<Mesh*> meshes;
    Camera* camera = nullptr;
    SceneRenderer scene_renderer;
};

/// The same boxes drawn by hand, from the program and the store of the library's first box, so that both
/// sides draw the very same objects.
struct HandLoop {
    explicit HandLoop(LibraryScene& library)
        : count(library.meshes.size()), with_material(library.with_material), places(library.places) {
        library.frame(0); // Has the store reach the GPU.
        const auto fetch = [](const char* name) { return eglGetProcAddress(name); };
        use_program = reinterpret_cast<PFNGLUSEPROGRAMPROC>(fetch("glUseProgram"));
        uniform_matrix = reinterpret_cast<PFNGLUNIFORMMATRIX4FVPROC>(fetch("glUniformMatrix4fv"));
        bind_buffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(fetch("glBindBuffer"));
        bind_vertex_array = reinterpret_cast<PFNGLBINDVERTEXARRAYPROC>(fetch("glBindVertexArray"));
        const auto get_location =
            reinterpret_cast<PFNGLGETUNIFORMLOCATIONPROC>(fetch("glGetUniformLocation"));

        const MeshData& store = *library.meshes[0]->get_mesh_data();
        vertex_buffer = store.gpu.vertices.id;
        index_buffer = store.gpu.indices.id;
        vertex_array = store.gpu.vertex_array;
        indices = GLsizei(store.get_num_faces() * 3);
        program = gpu().program->get_data_ptr()->program_id;
        mvp_location = get_location(program, "omrin_ModelViewProjectionMatrix");

        const Camera& camera = *library.camera;
        std::memcpy(&view_projection[0][0], (camera.get_projection_matrix() * camera.get_view_matrix()).m,
                    sizeof(view_projection));
    }

    void frame(long number) const {
        const float shift = shift_at(number);
        // As the camera does.
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
        if (!with_material) use_program(program);
        for (size_t k = 0; k < count; ++k) {
            const glm::vec3& at = places[k];
            const glm::mat4 mvp = view_projection * glm::translate(glm::mat4(1), {at.x + shift, at.y, at.z});
            if (with_material) use_program(program);
            uniform_matrix(mvp_location, 1, GL_FALSE, &mvp[0][0]);
            // The library binds the index buffer, then the vertex buffer, to see that they exist.
            bind_buffer(GL_ARRAY_BUFFER, index_buffer);
            bind_buffer(GL_ARRAY_BUFFER, vertex_buffer);
            bind_buffer(GL_ARRAY_BUFFER, 0);
            bind_vertex_array(vertex_array);
            glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
            bind_vertex_array(0);
            if (with_material) use_program(0);
        }
        if (!with_material) use_program(0);
    }

    size_t count;
    bool with_material;
    std::vector<glm::vec3> places;
    PFNGLUSEPROGRAMPROC use_program = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC uniform_matrix = nullptr;
    PFNGLBINDBUFFERPROC bind_buffer = nullptr;
    PFNGLBINDVERTEXARRAYPROC bind_vertex_array = nullptr;
    GLuint vertex_buffer = 0, index_buffer = 0, vertex_array = 0, program = 0;
    GLint mvp_location = -1;
    GLsizei indices = 0;
    glm::mat4 view_projection{1};
};

LibraryScene& library_scene(size_t count, bool with_material) {
    static std::map<std::pair<size_t, bool>, std::unique_ptr<LibraryScene>> made;
    auto& scene = made[{count, with_material}];
    if (!scene) scene = std::make_unique<LibraryScene>(count, with_material);
    return *scene;
}

HandLoop& hand_loop(size_t count, bool with_material) {
    static std::map<std::pair<size_t, bool>, std::unique_ptr<HandLoop>> made;
    auto& loop = made[{count, with_material}];
    if (!loop) loop = std::make_unique<HandLoop>(library_scene(count, with_material));
    return *loop;
}

/// The frame that `side` draws, as a checksum of its pixels, for a run on a driver that draws: without
/// GALLIUM_NOOP. Both sides draw the same boxes with the same program, so their pictures must be equal.
template <class Side>
u64 picture_of(const Side& side) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    side.frame(7);
    std::vector<u8> pixels(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // A blank frame would show nothing of either side.
    bool drawn = false;
    u64 hash = 14695981039346656037ull;
    for (size_t i = 0; i < pixels.size(); ++i) {
        drawn = drawn || (i % 4 != 3 && pixels[i] != 0);
        hash = (hash ^ pixels[i]) * 1099511628211ull;
    }
    return drawn ? hash : 0;
}

/// Whether the driver draws: GALLIUM_NOOP makes it skip the work and leave the pictures blank.
bool driver_draws() {
    const char* noop = std::getenv("GALLIUM_NOOP");
    return !noop || std::string(noop) != "true";
}

/// Times frames of `side`, after tallying the OpenGL calls of one. The work reported is that tally; the
/// draws per mesh go in a counter of their own, for the rows that compare scene sizes.
template <class Side>
void time_frames(benchmark::State& state, const Side& side) {
    // The first frame may upload the store; the one after is a steady frame.
    side.frame(0);
    long number = 1;
    start_tally();
    side.frame(number++);
    const GlTally tally = stop_tally();
    take_draw_count();
    for (auto _ : state) side.frame(number++);
    glFinish();
    const DrawCount drawn = take_draw_count();
    const long frames = number - 2;
    report_work(state, tally_signature(tally));
    if (driver_draws()) state.counters["picture"] = double(picture_of(side) >> 11);
    state.counters["draws"] = frames > 0 ? double(drawn.draws) / double(frames) : 0;
    state.counters["indices"] = drawn.draws > 0 ? double(drawn.indices) / double(drawn.draws) : 0;
    // What differs, when the table says that the sides did not do the same work.
    if (std::getenv("OMRIN_BENCH_SHOW_CALLS")) std::fprintf(stderr, "%s\n", to_text(tally).c_str());
}

void draw_library(benchmark::State& state, bool with_material) {
    const auto count = size_t(state.range(0));
    LibraryScene& scene = library_scene(count, with_material);
    struct {
        LibraryScene& scene;
        void frame(long number) const { scene.frame(number); }
    } side{scene};
    time_frames(state, side);
}

void draw_by_hand(benchmark::State& state, bool with_material) {
    const auto count = size_t(state.range(0));
    time_frames(state, hand_loop(count, with_material));
}

const bool registered = [] {
    for (const bool with_material : {true, false}) {
        const std::string kind = with_material ? "material" : "bound";
        const std::string job = "draw-" + kind + "/omrin", reference = "draw-" + kind + "/gl";
        auto* timed = benchmark::RegisterBenchmark(job.c_str(), draw_library, with_material)->Arg(10'000);
        if (!with_material) timed->Arg(100'000);
        timed->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(reference.c_str(), draw_by_hand, with_material)
            ->Arg(10'000)
            ->Unit(benchmark::kMicrosecond);
        add_row({"draw-" + kind, job + "/10000", reference + "/10000", with_material ? 1.3 : 2.0});
        if (driver_draws()) {
            Row picture{"picture-" + kind, job + "/10000", reference + "/10000", with_material ? 1.3 : 2.0};
            picture.work = "picture";
            add_row(picture);
        }
    }
    Row growth{"scene-growth", "draw-bound/omrin/100000", "draw-bound/omrin/10000", 2, 100'000, 10'000};
    growth.work = "draws";
    add_row(growth);
    return true;
}();

} // namespace
} // namespace omrin::bench
