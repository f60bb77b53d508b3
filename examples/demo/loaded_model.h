// A model read from an OBJ or 3DS file, with its textures, made ready to stand in the scene.
#pragma once

#include <omrin/omrin.h>

#include <vector>

class LoadedModel {
public:
    /// Loads the file and its textures, gives each material a lit program that samples (u, 1 - v), the
    /// image file upright as model files lay their texture coordinates on it, and scales and moves the model
    /// so that it fits a cube `size` on a side and stands on the origin. False, having said why on the
    /// standard error, when the file cannot be loaded or holds no triangle.
    bool load(omrin::Renderer* renderer, const char* path, float size);

    /// Null until a load succeeds. The caller puts it in a scene, which then owns it.
    omrin::Model* get() const { return model_; }

    /// The programs made for the materials, to be told where the eye is.
    const std::vector<omrin::GpuProgram*>& programs() const { return programs_; }

    /// Gives back the programs. The model goes with its scene.
    void destroy(omrin::Renderer* renderer);

private:
    omrin::Model* model_ = nullptr;
    std::vector<omrin::GpuProgram*> programs_;
};
