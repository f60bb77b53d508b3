// The private state of an Object, shared by the files that build it.
#pragma once

#include <omrin/scene/object.h>

#include <vector>

namespace omrin {

struct ObjectData {
    // What a frame reads and writes of every object comes first, so that it spans as few cache lines as it
    // can: the scene's objects are many and seldom all in the cache.
    Tripod tripod;
    mutable mat4 absolute_transform; ///< Written at every draw, through get_absolute_transform().
    /// What every draw asks for, kept here to spare it a line of the list's own block.
    Material* first_material = nullptr;
    bool use_generic_vertex_attribs = true;
    bool use_fixed_mvp = false;
    bool prepare_failed = false;
    bool instancing = false;
    bool display_tripod = false;
    bool display_grid = false;
    bool send_camera_matrices = true;
    std::vector<Material*> materials;

    bool build_needed = true;
    mat4 projection;
    mat4 view;
    mutable vec4 absolute_position;
    GpuProgram* program = nullptr;
    vec4 tripod_size{2, 2, 2, 1};
    BoundingVolume bounding_volume;

    float grid_size_x = 10;
    float grid_size_z = 10;
    int grid_div_x = 10;
    int grid_div_z = 10;
    bool grid_division_lines = true;
    bool grid_frame_lines = true;

    /// Call after every change to `materials`.
    void materials_changed() { first_material = materials.empty() ? nullptr : materials.front(); }

    /// Asks for the lines of the fields that a draw reads, all at once: the records of a large scene are
    /// seldom in the cache, and the steps of a draw would otherwise wait on them one after the other.
    void prefetch_drawn_fields() const {
        const auto* first = reinterpret_cast<const char*>(this);
        const auto* last = reinterpret_cast<const char*>(&send_camera_matrices);
        for (const char* line = first; line < last; line += 64) __builtin_prefetch(line);
        __builtin_prefetch(last);
    }
};

} // namespace omrin
