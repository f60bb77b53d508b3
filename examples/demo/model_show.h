// A model file of the user's, lit and turning, framed by the camera.
#pragma once

#include <omrin/omrin.h>

#include <vector>

class ModelShow {
public:
    /// Loads an OBJ or 3DS file with its textures. False, having said why on the standard error, when it
    /// cannot be loaded or holds no triangle.
    bool create(omrin::Renderer* renderer, int width, int height, const char* path);

    /// Turns the model to where it is after `seconds` and draws it.
    void draw(double seconds);

    void destroy();

private:
    omrin::Renderer* renderer_ = nullptr;
    omrin::Model* model_ = nullptr;
    omrin::Camera* camera_ = nullptr;
    std::vector<omrin::GpuProgram*> programs_;
};
