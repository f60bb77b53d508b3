// The private state of an Object, shared by the files that build it.
#pragma once

#include <omrin/scene/object.h>

#include <vector>

namespace omrin {

struct ObjectData {
    Tripod tripod;
    bool build_needed = true;
    mat4 projection;
    mat4 view;
    mutable vec4 absolute_position;
    mutable mat4 absolute_transform;
    GpuProgram* program = nullptr;
    vec4 tripod_size{2, 2, 2, 1};
    bool display_tripod = false;
    bool use_fixed_mvp = false;
    std::vector<Material*> materials;
    BoundingVolume bounding_volume;

    bool use_generic_vertex_attribs = true;
    bool instancing = false;
    bool prepare_failed = false;
    float grid_size_x = 10;
    float grid_size_z = 10;
    int grid_div_x = 10;
    int grid_div_z = 10;
    bool grid_division_lines = true;
    bool grid_frame_lines = true;
    bool display_grid = false;
    bool send_camera_matrices = true;
};

} // namespace omrin
