// The world of the demo: a sky, a tiled floor that takes the shadows of what stands on it, lit and textured
// shapes, a model on a plinth with sparks rising from it, a ring of instanced cubes, and a grid, all seen by
// a camera that circles slowly round.
#pragma once

#include "loaded_model.h"

#include <omrin/omrin.h>

#include <string>
#include <vector>

class Stage {
public:
    /// Needs a started renderer. Writes the sky's faces and, without a `model_file`, the vase into `folder`,
    /// which ends with a separator. False, having said why on the standard error, when a program does not
    /// build, a file cannot be written or the model cannot be loaded.
    bool create(omrin::Renderer* renderer, const std::string& folder, const char* model_file, int width,
                int height);

    /// The window's new size in pixels.
    void resize(int width, int height);

    /// Moves everything to where it is after `seconds`, and draws the frame, shadows first.
    void draw(double seconds);

    void destroy();

    /// The camera that sees the world, for the orientation gizmo.
    omrin::Camera* get_camera() const { return eye_; }

    /// How high the bouncing ball is, from 0 to 1, for the graph.
    float get_bounce() const { return bounce_; }

private:
    omrin::Material* make_material(omrin::GpuProgram* program, omrin::Texture* texture);
    omrin::GpuProgram* keep(omrin::GpuProgram* program);
    bool make_shapes();
    bool make_ring();
    void make_sparks();
    void animate(double seconds);
    void draw_shadow_map();

    omrin::Renderer* renderer_ = nullptr;
    omrin::Scene* scene_ = nullptr;
    int width_ = 0;
    int height_ = 0;

    // The parts of the tree that are drawn apart: what casts shadows, the floor that takes them, and the
    // aids drawn over both.
    omrin::Object* casters_ = nullptr;
    omrin::Object* floor_ = nullptr;
    omrin::Object* sparks_ = nullptr;
    omrin::Object* grid_ = nullptr;

    omrin::Skybox* sky_ = nullptr;
    omrin::Camera* eye_ = nullptr;
    omrin::Camera* sun_ = nullptr;
    omrin::RenderTarget* shadow_map_ = nullptr;
    omrin::SceneRenderer scene_renderer_;

    omrin::Object* turntable_ = nullptr;
    omrin::Mesh* ball_ = nullptr;
    omrin::Mesh* knot_ = nullptr;
    omrin::Mesh* box_ = nullptr;
    omrin::Mesh* torus_ = nullptr;
    omrin::Mesh* ring_ = nullptr;
    // Where the driver has no instancing, the ring is one mesh per cube, all sharing one store.
    std::vector<omrin::Mesh*> ring_copies_;
    omrin::ParticleSystem* fountain_ = nullptr;
    float bounce_ = 0;
    double last_seconds_ = 0;

    LoadedModel model_;
    omrin::GpuProgram* floor_program_ = nullptr;
    omrin::GpuProgram* spark_program_ = nullptr;
    omrin::GpuProgram* grid_program_ = nullptr;
    std::vector<omrin::GpuProgram*> lit_programs_;
    std::vector<omrin::Material*> materials_;
    std::vector<omrin::Texture*> textures_;
};
