/*
 * Draws the graph, the gizmo and the text over a finished frame. create builds two programs, a
 * small scene holding the graph, and a font made from a page of glyphs, and ends with resize,
 * which lays everything out in window pixels. Each draw adds one value to the graph, renders the
 * scene and the gizmo without depth testing, and then queues and draws the text. Everything shares
 * one orthographic camera except the gizmo, which follows the camera of the world.
 */
#include "overlay.h"

#include "glyph_page.h"
#include "shaders.h"

#include <cstdio>

namespace {

// All of these are in window pixels.
constexpr int margin = 14;
constexpr int text_height = 16;
constexpr int graph_width = 200;
constexpr int graph_height = 70;
constexpr int gizmo_size = 100;

} // namespace

bool Overlay::create(omrin::Renderer* renderer, const std::string& title, int width, int height) {
    using namespace omrin;
    renderer_ = renderer;
    title_ = title;
    // A white tint leaves the graph's own colours as they are.
    program_ = make_color_program(renderer, vec4(1, 1, 1, 1));
    text_program_ = make_text_program(renderer);
    // The scene is still null here, so draw does nothing after this failure, and destroy gives
    // back whichever program did build.
    if (!program_ || !text_program_) return false;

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
    GlyphPage page;
    // The steps run in order and stop at the first that fails. A failure only switches the text
    // off; create still succeeds.
    has_text_ = make_glyph_page("Arial", text_height, page) &&
                font_->bm_load_charset_from_memory(page.descriptor.c_str()) &&
                font_->bm_load_charset_texture_from_memory(
                    renderer, reinterpret_cast<unsigned char*>(page.image.data()), page.image.size());
    if (!has_text_) std::printf("demo: no text: the system font could not be put on a page\n");
    tripod_.init(renderer);
    // Comes last because it places the camera, the graph and the font, which must all exist by
    // then.
    resize(width, height);
    return true;
}

void Overlay::resize(int width, int height) {
    if (!camera_) return;
    // A window of 640 by 360 gives x from -320 to 320 and y from -180 to 180, one unit to a pixel,
    // and puts the font's origin at (-320, 180).
    width_ = width;
    height_ = height;
    // In pixels, centred on the window as the graph expects.
    camera_->build_projection_ortho(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, -1, 1);
    camera_->set_viewport(0, 0, width, height);
    graph_->set_viewport(0, 0, width, height);
    // The text's rows run down from the top left corner.
    font_->set_position(-width / 2.0f, height / 2.0f, 0);
}

void Overlay::draw(omrin::Camera* camera, float bounce, double fps) {
    if (!scene_) return;
    // A bounce of 0.5 becomes 35, half the graph's height.
    graph_->add_curve_scalar(0, bounce * graph_height);
    graph_->sync_curve_scalars(0);
    // Without this, the depths left by the world could hide parts of the overlay.
    renderer_->set_depth_test_state(false);
    // The graph is given no material in create, so it is drawn with the program bound here.
    program_->bind(renderer_);
    scene_renderer_.render_scene(renderer_, scene_, camera_);
    renderer_->gpu_program_unbind();
    // In a window 640 wide the gizmo starts at x = 533 and ends 7 pixels short of the right edge.
    tripod_.render(renderer_, camera, width_ - gizmo_size - margin / 2, margin / 2, gizmo_size, gizmo_size);
    renderer_->gpu_program_unbind();
    renderer_->set_depth_test_state(true);
    if (has_text_) draw_text(fps);
}

void Overlay::draw_text(double fps) {
    // A dark copy a pixel down and right, queued first, keeps the text readable over the sky.
    const auto line = [&](int x, int y, const char* text) {
        font_->bm_draw_text_2d(x + 1, y + 1, 0, 0, 0, 0.6f, text);
        font_->bm_draw_text_2d(x, y, 1, 1, 1, 1, text);
    };
    font_->bm_draw_reset();
    line(margin, margin / 2, title_.c_str());
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f frames a second", fps);
    line(margin, margin / 2 + text_height + 4, rate);
    // In a window 360 high the graph's top edge is at 276 counted from the top, and this row is at
    // 252: the text's height and 8 pixels above it.
    line(margin, height_ - margin - graph_height - text_height - 8, "height of the ball");
    // Leaves before any state is changed, so there is nothing to put back.
    if (!font_->bm_update_vb(renderer_, false)) return;

    renderer_->set_depth_test_state(false);
    renderer_->set_blending_state(true);
    renderer_->set_blending_factors(omrin::RENDERER_BLEND_SRC_ALPHA,
                                    omrin::RENDERER_BLEND_ONE_MINUS_SRC_ALPHA);
    // Bound again because the gizmo was drawn with another camera in between.
    camera_->bind(renderer_);
    text_program_->bind(renderer_);
    font_->bm_get_charset_texture()->bind(renderer_, 0);
    font_->bm_render_vb(renderer_);
    renderer_->gpu_program_unbind();
    // The world's next frame expects blending off and depth testing on.
    renderer_->set_blending_state(false);
    renderer_->set_depth_test_state(true);
}

void Overlay::destroy() {
    using namespace omrin;
    tripod_.cleanup(renderer_);
    if (font_) font_->release(renderer_);
    if (scene_) {
        scene_->cleanup(renderer_);
        SceneMgr::get()->kill_scene(renderer_, scene_);
    }
    // Either may be null if create failed on it.
    for (GpuProgram* program : {program_, text_program_})
        if (program) GpuProgramMgr::get().release_resource(renderer_, program);
    scene_ = nullptr;
    font_ = nullptr;
    program_ = nullptr;
    text_program_ = nullptr;
}
