// What is drawn over the world, in window pixels: a line of text, a graph of the ball's height and an
// orientation gizmo.
#pragma once

#include <omrin/omrin.h>

#include <string>

class Overlay {
public:
    /// Needs a started renderer. `title` heads the text. False, having said why on the standard error, when
    /// the graph's program does not build. The text needs the fixed-function pipeline, and is left out
    /// without it.
    bool create(omrin::Renderer* renderer, omrin::RenderWindow* window, const std::string& title, int width,
                int height);

    /// The window's new size in pixels.
    void resize(int width, int height);

    /// Adds `bounce` (0 to 1) to the graph and draws everything, the gizmo turned as `camera` sees the
    /// world. `fps` is the rate of the frames drawn lately.
    void draw(omrin::Camera* camera, float bounce, double fps);

    void destroy();

private:
    omrin::Renderer* renderer_ = nullptr;
    omrin::RenderWindow* window_ = nullptr;
    omrin::Scene* scene_ = nullptr;
    omrin::Camera* camera_ = nullptr;
    omrin::Graph2d* graph_ = nullptr;
    omrin::Font* font_ = nullptr;
    omrin::GpuProgram* program_ = nullptr;
    omrin::SceneRenderer scene_renderer_;
    omrin::aux::TripodVisualizerCamera tripod_;
    std::string title_;
    bool has_text_ = false;
    int width_ = 0;
    int height_ = 0;
};
