#include "overlay.h"

#include "shaders.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int margin = 14;
constexpr int text_height = 16;
constexpr int graph_width = 200;
constexpr int graph_height = 70;
constexpr int gizmo_size = 100;

} // namespace

bool Overlay::create(omrin::Renderer* renderer, omrin::RenderWindow* window, const std::string& title,
                     int width, int height) {
    using namespace omrin;
    renderer_ = renderer;
    window_ = window;
    title_ = title;
    program_ = make_color_program(renderer, vec4(1, 1, 1, 1));
    if (!program_) return false;

    scene_ = SceneMgr::get()->create_scene();
    auto* group = new Object;
    scene_->add_node(group);
    // The last few seconds of the ball's bounce, scrolling through the lower left corner.
    graph_ = new Graph2d;
    graph_->set_x_axis_positions(vec4(0, 0, 0, 1), vec4(graph_width, 0, 0, 1));
    graph_->set_y_axis_positions(vec4(0, 0, 0, 1), vec4(0, graph_height, 0, 1));
    graph_->set_x_axis_color(vec4(1, 1, 1, 0.8f), vec4(1, 1, 1, 0.8f));
    graph_->set_y_axis_color(vec4(1, 1, 1, 0.8f), vec4(1, 1, 1, 0.8f));
    graph_->create_curve(150);
    graph_->set_curve_color(0, 1, 0.35f, 0.3f, 1);
    graph_->set_position(margin, margin, 0);
    group->add_child(graph_);
    group->build();
    camera_ = scene_->camera_create();
    camera_->set_view_params(vec4(0, 0, 0, 1), vec4(0, 0, -1, 1), vec4(0, 1, 0, 0));

    font_ = new Font;
    font_->add_ref();
    has_text_ = font_->bitmap_font_win32_create(renderer, window, "Arial", text_height);
    if (!has_text_) std::printf("demo: no text: this context has no fixed-function pipeline to draw it\n");
    tripod_.init(renderer);
    resize(width, height);
    return true;
}

void Overlay::resize(int width, int height) {
    if (!camera_) return;
    width_ = width;
    height_ = height;
    // In pixels, centred on the window as the graph expects.
    camera_->build_projection_ortho(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, -1, 1);
    camera_->set_viewport(0, 0, width, height);
    graph_->set_viewport(0, 0, width, height);
    font_->set_viewport_info(0, 0, width, height);
}

void Overlay::draw(omrin::Camera* camera, float bounce, double fps) {
    if (!scene_) return;
    graph_->add_curve_scalar(0, bounce * graph_height);
    graph_->sync_curve_scalars(0);
    renderer_->set_depth_test_state(false);
    program_->bind(renderer_);
    scene_renderer_.render_scene(renderer_, scene_, camera_);
    renderer_->gpu_program_unbind();
    tripod_.render(renderer_, camera, width_ - gizmo_size - margin / 2, margin / 2, gizmo_size, gizmo_size);
    renderer_->gpu_program_unbind();
    renderer_->set_depth_test_state(true);
    if (!has_text_) return;

    // A dark copy a pixel down and right keeps the text readable over the sky.
    const auto line = [&](int x, int y, const char* text) {
        font_->bitmap_font_win32_render(renderer_, window_, x + 1, y + 1, 0, 0, 0, 0.6f, text,
                                        std::strlen(text));
        font_->bitmap_font_win32_render(renderer_, window_, x, y, 1, 1, 1, 1, text, std::strlen(text));
    };
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f frames a second", fps);
    line(margin, margin / 2, title_.c_str());
    line(margin, margin / 2 + text_height + 4, rate);
    line(margin, height_ - margin - graph_height - text_height - 8, "height of the ball");
}

void Overlay::destroy() {
    using namespace omrin;
    tripod_.cleanup(renderer_);
    if (font_) font_->release(renderer_);
    if (scene_) {
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
    }
    if (program_) GpuProgramMgr::get().release_resource(renderer_, program_);
    scene_ = nullptr;
    font_ = nullptr;
    program_ = nullptr;
}
