// Visual aids over the shapes: a fountain of particles, an LED bar that shows its level, a floor grid, a
// graph of the level, an orientation gizmo and a line of text.
#pragma once

#include <omrin/omrin.h>

class AidShow {
public:
    /// Needs a started renderer. False when the GPU program does not build.
    bool create(omrin::Renderer* renderer, omrin::RenderWindow* window, int width, int height);

    /// Runs the particles on by `seconds` since the last call and draws the aids over what is there.
    void draw(double seconds);

    void destroy();

private:
    omrin::Renderer* renderer_ = nullptr;
    omrin::Scene* scene_ = nullptr;
    omrin::ParticleSystem* fountain_ = nullptr;
    omrin::QuenLedBar* meter_ = nullptr;
    omrin::Graph2d* graph_ = nullptr;
    omrin::Font* label_ = nullptr;
    omrin::Camera* camera_ = nullptr;
    omrin::RenderWindow* window_ = nullptr;
    omrin::aux::TripodVisualizerCamera tripod_;
    int width_ = 0;
    omrin::GpuProgram* program_ = nullptr;
    omrin::SceneRenderer scene_renderer_;
    omrin::Window view_;
    double last_ = 0;
};
