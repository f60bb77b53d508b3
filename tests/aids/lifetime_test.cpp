#include "aids/aids_drawing.h"
#include "aids/process_usage.h"
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

#include <omrin/omrin.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace omrin::test {
namespace {

/// GL names in use in the current context, of every kind that the library makes, among the first few
/// thousand. A fresh context hands out low names, so a leak within one shows here.
int live_gl_names(bool modern) {
    constexpr GLuint range = 4096;
    int count = 0;
    for (GLuint name = 1; name < range; ++name) {
        count += glIsTexture(name) + GL_CALL(glIsBuffer)(name) + GL_CALL(glIsProgram)(name) +
                 GL_CALL(glIsShader)(name);
        if (modern) count += GL_CALL(glIsVertexArray)(name) + GL_CALL(glIsFramebuffer)(name);
    }
    return count;
}

/// The options of GlTest's window, for a window of our own.
struct WindowParams : GlTest {
    using GlTest::context_params;
};

/// Everything a round builds, drawn and given back in the order a host would.
class Round {
public:
    Round(Renderer* renderer, RenderWindow* window, const std::array<std::string, 6>& faces)
        : renderer_(renderer), window_(window) {
        const bool modern = renderer->get_gl_version_major() >= 3;
        program_ = colour_program(renderer, "lifetime");
        material_ = MaterialMgr::get().create_material("lifetime");
        material_->set_gpu_program(program_);
        texture_ = TextureMgr::get().create_texture_2d(16, 16, PF_RGB_U8, true);
        texture_->add_ref();
        material_->add_texture(texture_);
        buffer_ = new GpuBuffer;
        buffer_->add_ref();
        buffer_->alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, 1024, nullptr);

        scene_ = SceneMgr::get()->create_scene();
        auto* group = new Object;
        scene_->add_node(group);
        auto* sphere = new MeshSphere;
        sphere->set_build_params(0.8f, 12, 8);
        auto* box = new MeshBox;
        box->set_build_params(1, 1, 1, 2, 2, 2);
        auto* torus = new MeshTorus;
        torus->set_build_params(0.8f, 0.3f, 12);
        auto* cylinder = new MeshCylinder;
        cylinder->set_build_params(0.5f, 1, 4, 12);
        auto* disc = new MeshDisc;
        disc->set_build_params(0.8f, 0.4f, 16);
        auto* quad = new MeshQuad;
        quad->set_build_params(1, 1);
        auto* terrain = new MeshTerrain;
        terrain->set_build_params(texture_, 8, 0.5f, 0.8f, 0.1f);
        Mesh* const meshes[] = {sphere,         box,     torus,         cylinder,         disc,
                                quad,           terrain, new MeshPlane, new MeshTriangle, new MeshEllipse,
                                new MeshQuadHud};
        for (Mesh* mesh : meshes) {
            mesh->add_material(material_);
            group->add_child(mesh);
        }

        auto* line = new Line;
        line->add_material(material_);
        group->add_child(line);
        auto* points = new Point;
        points->init_pool(64, false);
        group->add_child(points);
        auto* box_gizmo = new Box;
        group->add_child(box_gizmo);
        auto* grid = new Grid;
        grid->set_num_subdiv(4, 4);
        group->add_child(grid);
        auto* meter = new QuenLedBar;
        meter->initialize(vec3(-1, 0, 0), vec3(1, 0, 0), 8, 0.1f);
        group->add_child(meter);
        auto* graph = new Graph2d;
        graph->create_curve(32);
        group->add_child(graph);

        particles_ = new ParticleSystem;
        particles_->initialize(200);
        ParticleEmitter* emitter = particles_->create_emitter();
        emitter->set_particle_rate(500);
        particles_->create_action();
        group->add_child(particles_);

        font_ = new Font;
        font_->set_viewport_info(0, 0, 64, 64);
        // Only where the window system has fonts.
        font_->bitmap_font_win32_create(renderer, window, "Arial", 12);
        // The driver leaves an out-of-memory error behind though the glyphs are made.
        while (glGetError() != GL_NO_ERROR) {
        }
        group->add_child(font_);

        sky_ = new Skybox;
        sky_->add_ref();
        sky_->set_use_gl2_vertex_array_state(!modern);
        const char* names[6];
        for (size_t i = 0; i < 6; ++i) names[i] = faces[i].c_str();
        sky_->load_all_faces_from_files(renderer, names, PF_RGB_U8);

        group->build();
        camera_ = scene_->camera_create();
        camera_->build_projection_persp(45, 1, 0.5f, 100);
        camera_->set_view_params(vec4(0, 0, 6, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
        camera_->set_viewport(0, 0, 64, 64);
        view_.set_renderer(renderer);
        view_.set_scene(scene_);
        view_.set_camera(camera_);
        view_.set_viewport(0, 0, 64, 64);
        view_.set_scene_renderer(&scene_renderer_);
        tripod_.init(renderer);
        object_tripod_.init(renderer);
    }

    void draw() {
        for (int frame = 0; frame < 2; ++frame) {
            particles_->update(0.05f);
            camera_->bind(renderer_);
            sky_->render(renderer_);
            program_->bind(renderer_);
            view_.render();
            renderer_->gpu_program_unbind();
            tripod_.render(renderer_, camera_, 0, 0, 16, 16);
            object_tripod_.render(renderer_, particles_);
            hud_.render(renderer_, texture_, 0, 0, 16, 16, true, RENDERER_BLEND_SRC_ALPHA,
                        RENDERER_BLEND_ONE_MINUS_SRC_ALPHA);
            renderer_->gpu_program_unbind();
            font_->bitmap_font_win32_render(renderer_, window_, 2, 2, 1, 1, 1, 1, "omrin", 5);
            window_->swap_buffers();
        }
    }

    ~Round() {
        tripod_.cleanup(renderer_);
        object_tripod_.cleanup(renderer_);
        hud_.cleanup(renderer_);
        sky_->release(renderer_);
        // The scene's cameras are the host's to kill; killing the scene releases only its tree.
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
        buffer_->release(renderer_);
        texture_->release(renderer_);
        MaterialMgr::get().release_resource(renderer_, material_);
        GpuProgramMgr::get().release_resource(renderer_, program_);
    }

    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;

private:
    Renderer* renderer_;
    RenderWindow* window_;
    GpuProgram* program_ = nullptr;
    Material* material_ = nullptr;
    Texture* texture_ = nullptr;
    GpuBuffer* buffer_ = nullptr;
    Scene* scene_ = nullptr;
    Camera* camera_ = nullptr;
    ParticleSystem* particles_ = nullptr;
    Font* font_ = nullptr;
    Skybox* sky_ = nullptr;
    Window view_;
    SceneRenderer scene_renderer_;
    aux::TripodVisualizerCamera tripod_;
    aux::TripodVisualizerObject object_tripod_;
    aux::Hud hud_;
};

/// What one round left behind once it had stopped.
struct RoundEnd {
    ProcessUsage usage;
    int gl_names_before = 0; ///< With the window open, before building anything.
    int gl_names_after = 0;  ///< With the window still open, once all was given back.
};

RoundEnd run_round(const std::array<std::string, 6>& faces) {
    RoundEnd end;
    core::start(nullptr, false, nullptr, nullptr);
    {
        HostWindow host(64, 64);
        Renderer* renderer = Kernel::get()->load_core_opengl_renderer_plugin(true);
        renderer->initialize();
        RenderWindow* window = renderer->render_window_create();
        RenderWindow_ExtraData params = WindowParams::context_params();
        if (window->create(nullptr, host.handle(), 64, 64, "Off", nullptr, &params) && renderer->start()) {
            const bool modern = renderer->get_gl_version_major() >= 3;
            end.gl_names_before = live_gl_names(modern);
            { Round(renderer, window, faces).draw(); }
            end.gl_names_after = live_gl_names(modern);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        } else {
            ADD_FAILURE() << "no OpenGL context";
        }
        core::stop(nullptr);
    }
    end.usage = process_usage();
    return end;
}

/// The number of rounds: 30 for a quick run, or what OMRIN_LIFETIME_ROUNDS says (at least 12). A soak of 200
/// takes about 14 seconds a context under Wine and 23 under the address sanitizer.
int round_count() {
    const char* setting = std::getenv("OMRIN_LIFETIME_ROUNDS");
    const int rounds = setting ? std::atoi(setting) : 30;
    return rounds < 12 ? 12 : rounds;
}

TEST(Lifetimes, RoundsOfTheWholeLibraryLeakNoMemoryGlObjectsHandlesOrThreads) {
    TempDir dir;
    std::array<std::string, 6> faces;
    for (size_t face = 0; face < 6; ++face)
        faces[face] = dir.write("face" + std::to_string(face) + ".bmp",
                                encode_bmp(Picture{4, 4, std::vector<Rgb>(16, Rgb{200, 100, 50}), {}}));

    const int rounds = round_count();
    ProcessUsage settled;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const RoundEnd end = run_round(faces);
        EXPECT_EQ(end.gl_names_after, end.gl_names_before) << "GL objects outlived their release";
        if (::testing::Test::HasFailure()) return;
        if (round == 10) settled = end.usage;
        if (round < rounds) continue;

        EXPECT_LE(end.usage.threads, settled.threads);
        EXPECT_LE(end.usage.gdi_objects, settled.gdi_objects);
        EXPECT_LE(end.usage.user_objects, settled.user_objects);
        // The heap settles in steps, by up to 1 MiB over 200 rounds here.
        if (end.usage.memory_measured) {
            EXPECT_LT(end.usage.memory_bytes, settled.memory_bytes + (8u << 20))
                << "grew from " << settled.memory_bytes << " bytes at round 10";
        }
    }
}

} // namespace
} // namespace omrin::test

namespace omrin::test {
namespace {

/// When the host gives its objects back.
enum class Release { on_another_thread, without_renderer, without_renderer_after_stop };

/// Things a host holds a reference on, drawn once, to be given back in each of the orders a host may use.
/// The managers still list the resources, until the stop; the sanitizer build tells of what is freed twice
/// or never.
class ReleaseOrders : public GlTest {
protected:
    ReleaseOrders() {
        program = colour_program(renderer, "orders");
        Material* material = MaterialMgr::get().create_material("orders");
        material->set_gpu_program(program);
        Texture* texture = TextureMgr::get().create_texture_2d(8, 8, PF_RGB_U8, true);
        material->add_texture(texture);
        auto* box = new MeshBox;
        box->add_material(material);
        box->build();
        auto* line = new Line;
        line->add_material(material);
        auto* points = new Point;
        points->init_pool(16, false);
        auto* particles = new ParticleSystem;
        particles->initialize(50);
        particles->create_emitter()->set_particle_rate(200);
        particles->update(0.1f);
        auto* buffer = new GpuBuffer;
        buffer->alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, 256, nullptr);
        auto* font = new Font;
        font->bitmap_font_win32_create(renderer, window, "Arial", 12);
        while (glGetError() != GL_NO_ERROR) {
        }
        held = {program, material, texture, box, line, points, particles, buffer, font};
        for (Node* node : held) node->add_ref();

        program->bind(renderer);
        for (Node* node : held) node->render(renderer);
        renderer->gpu_program_unbind();
        hud.render(renderer, texture, 0, 0, 8, 8, false, RENDERER_BLEND_ONE, RENDERER_BLEND_ZERO);
        tripod.init(renderer);
        tripod.render(renderer, particles);
        renderer->gpu_program_unbind();
    }

    void give_back(Release order) {
        switch (order) {
        case Release::on_another_thread:
            std::thread([&] {
                for (Node* node : held) node->release(renderer);
                hud.cleanup(renderer);
                tripod.cleanup(renderer);
            }).join();
            break;
        case Release::without_renderer:
            for (Node* node : held) node->release(nullptr);
            hud.cleanup(nullptr);
            tripod.cleanup(nullptr);
            break;
        case Release::without_renderer_after_stop:
            core::stop(nullptr);
            // The managers let go of what they listed at the stop: the host's references are the last.
            for (Node* node : held) node->release(nullptr);
            hud.cleanup(nullptr);
            tripod.cleanup(nullptr);
            break;
        }
        held.clear();
    }

    GpuProgram* program = nullptr;
    std::vector<Node*> held;
    aux::Hud hud;
    aux::TripodVisualizerObject tripod;
};

std::string release_name(const testing::TestParamInfo<Release>& info) {
    static const char* const names[] = {"OnAnotherThread", "WithoutRenderer", "WithoutRendererAfterStop"};
    return names[static_cast<int>(info.param)];
}

class ReleaseOrder : public ReleaseOrders, public testing::WithParamInterface<Release> {};

TEST_P(ReleaseOrder, GivingEverythingBackIsSafe) {
    give_back(GetParam());
    // What was drawn into needs no renderer to go; another round of the library starts cleanly.
    core::stop(nullptr);
    core::start(nullptr, false, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, ReleaseOrder,
                         testing::Values(Release::on_another_thread, Release::without_renderer,
                                         Release::without_renderer_after_stop),
                         release_name);

} // namespace
} // namespace omrin::test
