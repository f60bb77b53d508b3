#include "aid_show.h"

#include <cmath>
#include <string>

namespace {

constexpr size_t meter_leds = 16;

// Vertex colours, with points two pixels wide for each unit of a position's w.
std::string vertex_source(bool modern) {
    return std::string(modern ? "#version 150\n"
                              : "#version 120\n#define in attribute\n#define out varying\n") +
           "in vec4 omrin_Position;\nin vec4 omrin_Color;\n"
           "uniform mat4 omrin_ModelViewProjectionMatrix;\nout vec4 v_color;\n"
           "void main() {\n"
           "    gl_PointSize = 2.0 * omrin_Position.w;\n"
           "    gl_Position = omrin_ModelViewProjectionMatrix * vec4(omrin_Position.xyz, 1.0);\n"
           "    v_color = omrin_Color;\n"
           "}\n";
}

std::string pixel_source(bool modern) {
    return std::string(modern ? "#version 150\nout vec4 color;\n"
                              : "#version 120\n#define in varying\n#define color gl_FragColor\n") +
           "in vec4 v_color;\nvoid main() { color = v_color; }\n";
}

} // namespace

bool AidShow::create(omrin::Renderer* renderer, omrin::RenderWindow* window, int width, int height) {
    using namespace omrin;
    renderer_ = renderer;
    window_ = window;
    width_ = width;
    const bool modern = renderer->get_gl_version_major() >= 3;
    program_ = GpuProgramMgr::get().create_gpu_program_from_shaders(renderer, vertex_source(modern).c_str(),
                                                                    pixel_source(modern).c_str(), nullptr,
                                                                    nullptr, nullptr, nullptr, "demo_aids");
    if (!program_) return false;

    scene_ = SceneMgr::get()->create_scene();
    auto* group = new Object;
    scene_->add_node(group);

    // Particles rise from the middle of the bar and fall back, fading over two seconds.
    fountain_ = new ParticleSystem;
    fountain_->set_particle_lifetime(2);
    fountain_->initialize(600);
    ParticleEmitter* spout = fountain_->create_emitter();
    spout->set_position(0, -3.9f, 0.5f);
    spout->set_particle_rate(250);
    spout->set_spawn_positions(vec3(-0.1f, 0, -0.1f), vec3(0.1f, 0.1f, 0.1f));
    spout->set_spawn_directions(vec3(-0.35f, 1, -0.2f), vec3(0.35f, 1.6f, 0.2f));
    spout->set_particle_speed(4);
    fountain_->create_action()->set_gravity(0, -4, 0);
    ParticleAction* sizes = fountain_->create_action();
    sizes->set_action_type(PARTICLE_ACTION_SIZE);
    sizes->add_size(1);
    sizes->add_size(3);
    group->add_child(fountain_);

    // A level meter along the bottom, facing the camera.
    meter_ = new QuenLedBar;
    meter_->set_position(0, -4.1f, 0);
    meter_->set_orientation_euler_xyz(90, 0, 0);
    meter_->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), meter_leds, 0.25f);
    group->add_child(meter_);

    // A floor under the bar.
    auto* grid = new Grid;
    grid->set_position(0, -4.1f, 0);
    grid->set_size(8, 4);
    grid->set_num_subdiv(8, 4);
    group->add_child(grid);

    // The meter's level over the last hundred frames, in the top left corner.
    graph_ = new Graph2d;
    graph_->enable_viewport(false);
    graph_->set_position(-5.5f, 2.4f, 0);
    graph_->set_scale(0.02f, 0.01f, 1);
    graph_->set_x_axis_positions(vec4(0, 0, 0, 1), vec4(150, 0, 0, 1));
    graph_->set_y_axis_positions(vec4(0, 0, 0, 1), vec4(0, 150, 0, 1));
    graph_->create_curve(100);
    graph_->set_curve_color(0, 1, 0.8f, 0.2f, 1);
    group->add_child(graph_);

    // Text in a system font, where the context has the fixed-function pipeline for it.
    label_ = new Font;
    label_->set_viewport_info(0, 0, width, height);
    label_->bitmap_font_win32_create(renderer, window, "Arial", 18);
    group->add_child(label_);

    // An orientation gizmo in the bottom right corner.
    tripod_.init(renderer);

    Camera* camera = scene_->camera_create();
    camera_ = camera;
    camera->build_projection_persp(45, static_cast<float>(width) / static_cast<float>(height), 0.5f, 100);
    camera->set_view_params(vec4(0, 0, 11, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    view_.set_renderer(renderer);
    view_.set_scene(scene_);
    view_.set_camera(camera);
    view_.set_viewport(0, 0, width, height);
    view_.set_scene_renderer(&scene_renderer_);
    return true;
}

void AidShow::draw(double seconds) {
    if (!scene_) return;
    fountain_->update(static_cast<float>(seconds - last_));
    last_ = seconds;

    // Green to red along the bar, lit up to a level that comes and goes.
    const double level = 0.5 + 0.45 * std::sin(seconds * 2.3) * std::cos(seconds * 0.7);
    for (size_t i = 0; i < meter_leds; ++i) {
        const float along = static_cast<float>(i) / (meter_leds - 1);
        const float lit = static_cast<double>(i) < level * meter_leds ? 1.0f : 0.2f;
        meter_->set_led_color(i, along * lit, (1 - along) * lit, 0.1f * lit, 1);
    }

    renderer_->set_blending_state(true);
    renderer_->set_blending_factors(omrin::RENDERER_BLEND_SRC_ALPHA,
                                    omrin::RENDERER_BLEND_ONE_MINUS_SRC_ALPHA);
    graph_->add_curve_scalar(0, static_cast<float>(level * 150));
    graph_->sync_curve_scalars(0);
    program_->bind(renderer_);
    view_.render();
    renderer_->gpu_program_unbind();
    renderer_->set_blending_state(false);
    tripod_.render(renderer_, camera_, width_ - 110, 10, 100, 100);
    renderer_->gpu_program_unbind();
    label_->bitmap_font_win32_renderf(renderer_, window_, 12, 12, 1, 1, 1, 1, "omrin  %.1f s", seconds);
}

void AidShow::destroy() {
    using namespace omrin;
    tripod_.cleanup(renderer_);
    if (scene_) {
        // Killing a scene releases its tree; the cleanup also gives back the camera it made.
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
    }
    if (program_) GpuProgramMgr::get().release_resource(renderer_, program_);
    scene_ = nullptr;
    program_ = nullptr;
}
