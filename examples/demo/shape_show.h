// The twelve ready-made shapes, each lit and turning in a cell of a grid.
#pragma once

#include <omrin/omrin.h>

class ShapeShow {
public:
    /// Needs a started renderer. False when the GPU program does not build.
    bool create(omrin::Renderer* renderer, int width, int height);

    /// Turns the shapes to where they are after `seconds` and draws them through the scene's window.
    void draw(double seconds);

    void destroy();

private:
    omrin::Renderer* renderer_ = nullptr;
    omrin::Scene* scene_ = nullptr;
    omrin::Object* group_ = nullptr;
    omrin::Mesh* shapes_[12] = {};
    omrin::GpuProgram* program_ = nullptr;
    omrin::Material* material_ = nullptr;
    omrin::Texture* height_map_ = nullptr;
    omrin::Light light_;
    omrin::SceneRenderer scene_renderer_;
    omrin::Window view_;
};
