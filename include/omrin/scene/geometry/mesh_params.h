/// \file
/// The options and small enumerations that mesh operations take.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// How raw indices form triangles. Any other value draws as a list.
enum MESH_FACE_TRIANGLE_TYPE : int { MESH_FACE_TRIANGLE_TYPE_LIST = 1, MESH_FACE_TRIANGLE_TYPE_STRIP = 2 };

/// The borders of a sheet's bounding box, as bit flags.
enum MESH_PLANE_BORDER_TYPE : int {
    MESH_PLANE_BORDER_TYPE_MIN_X = 1,
    MESH_PLANE_BORDER_TYPE_MAX_X = 2,
    MESH_PLANE_BORDER_TYPE_MIN_Z = 4,
    MESH_PLANE_BORDER_TYPE_MAX_Z = 8,
    MESH_PLANE_BORDER_TYPE_MIN_Y = 16,
    MESH_PLANE_BORDER_TYPE_MAX_Y = 32
};

/// Both borders.
constexpr MESH_PLANE_BORDER_TYPE operator|(MESH_PLANE_BORDER_TYPE a, MESH_PLANE_BORDER_TYPE b) {
    return static_cast<MESH_PLANE_BORDER_TYPE>(static_cast<int>(a) | static_cast<int>(b));
}

/// The standard per-instance streams. They feed shader locations 6 to 10, in this order.
enum INSTANCE_STREAM : int {
    INSTANCE_STREAM_POSITION = 0,
    INSTANCE_STREAM_ROTATION = 1, ///< A quaternion (x, y, z, w).
    INSTANCE_STREAM_SCALE = 2,
    INSTANCE_STREAM_COLOR = 3,
    INSTANCE_STREAM_MISC = 4
};

/// How many values INSTANCE_STREAM has.
constexpr size_t num_std_instance_streams = 5;

/// What the next vertex allocation of a mesh makes.
struct MeshDataVertexAttribsAllocParams {
    bool std_attribs = true;     ///< False keeps position, colour and the rest in user attributes 0 to 5.
    bool separate_arrays = true; ///< One array per attribute, or else one array of interleaved records.
    int alignment = 0;           ///< Of every array, in bytes: a power of two, or 0 for none in particular.
    size_t num_vertices = 0;
    size_t num_user_attribs = 0;
    bool vertex_particles = true; ///< Also one particle per vertex. The compact layouts always have them.

    void set_num_vertices(size_t count) { num_vertices = count; }
    size_t get_num_vertices() const { return num_vertices; }
    void set_num_user_attribs(size_t count) { num_user_attribs = count; }
    size_t get_num_user_attribs() const { return num_user_attribs; }
};

/// Which streams Mesh::instancing_init() creates.
struct InstancingInitParams {
    bool positions = true;
    bool rotations = true;
    bool scales = true;
    bool colors = true;
    bool miscs = false;
    size_t num_user_streams = 0;

    /// Switches the five standard streams off. The number of user streams is kept.
    void disable_all() { positions = rotations = scales = colors = miscs = false; }
};

/// Render options that a host may keep beside a mesh. The library reads none of them.
struct MeshRenderParams {
    bool options[4] = {true, false, false, true};
    u8 reserved_bytes[3] = {};
    u64 reserved_0 = 0;
    u32 reserved_1 = 0;
    u16 reserved_2 = 0;
    u32 reserved_3 = 0;
    u16 reserved_4 = 0;
    u8 reserved_5 = 0;
};

} // namespace omrin
