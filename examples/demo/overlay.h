// What is drawn over the world, in window pixels: a few lines of text, a graph of the ball's height and an
// orientation gizmo.
#pragma once

#include <omrin/omrin.h>

#include <string>

class Overlay {
public:
    /// Needs a started renderer. `title` heads the text, which is drawn in glyphs of a system font put on a
    /// page at start-up. False, having said why on the standard error, when a program does not build.
    /// Without the font, the overlay goes without text.
    bool create(omrin::Renderer* renderer, const std::string& title, int width, int height);

    /// The window's new size in pixels.
    void resize(int width, int height);

    /// Adds `bounce` (0 to 1) to the graph and draws everything, the gizmo turned as `camera` sees the
    /// world. `fps` is the rate of the frames drawn lately.
    void draw(omrin::Camera* camera, float bounce, double fps);

    void destroy();

private:
    void draw_text(double fps);

    omrin::Renderer* renderer_ = nullptr;
    omrin::Scene* scene_ = nullptr;
    omrin::Camera* camera_ = nullptr;
    omrin::Graph2d* graph_ = nullptr;
    omrin::Font* font_ = nullptr;
    omrin::GpuProgram* program_ = nullptr;
    omrin::GpuProgram* text_program_ = nullptr;
    omrin::SceneRenderer scene_renderer_;
    omrin::aux::TripodVisualizerCamera tripod_;
    std::string title_;
    bool has_text_ = false;
    int width_ = 0;
    int height_ = 0;
};
