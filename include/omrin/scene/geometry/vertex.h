/// \file
/// The vertex and face records, laid out byte for byte as the GPU reads them.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>

namespace omrin {

/// The record in which a mesh keeps its vertices.
enum VERTEX_FORMAT : int {
    VERTEX_FORMAT_DEFAULT = 0,    ///< Vertex
    VERTEX_FORMAT_64 = 1,         ///< Vertex_64
    VERTEX_FORMAT_32 = 2,         ///< Vertex_32
    VERTEX_FORMAT_PHYSX_CLOTH = 3 ///< Vertex_PhysXCloth
};

/// The standard attributes, in record order. The values are also their default shader locations.
enum VERTEX_ATTRIB_TYPE : int {
    VERTEX_ATTRIB_TYPE_POSITION = 0,
    VERTEX_ATTRIB_TYPE_COLOR = 1,
    VERTEX_ATTRIB_TYPE_NORMAL = 2,
    VERTEX_ATTRIB_TYPE_UV0 = 3,
    VERTEX_ATTRIB_TYPE_UV1 = 4,
    VERTEX_ATTRIB_TYPE_TANGENT = 5
};

/// How many values VERTEX_ATTRIB_TYPE has.
constexpr size_t num_std_vertex_attribs = 6;

/// The full vertex, 96 bytes. Every member starts as (0, 0, 0, 1).
struct Vertex {
    vec4 position;
    vec4 color;
    vec4 normal;
    vec4 uv0;
    vec4 uv1;
    vec4 tangent;
};

/// A 64-byte vertex without the second texture coordinates.
struct Vertex_64 {
    vec3 position;
    vec4 color;
    vec3 normal;
    vec2 uv0;
    vec4 tangent;
};

/// A 32-byte vertex: just enough to light and texture a surface.
struct Vertex_32 {
    vec3 position;
    vec3 normal;
    vec2 uv0;
};

/// A 64-byte vertex for cloth, whose position keeps a weight in w.
struct Vertex_PhysXCloth {
    vec4 position;
    vec4 color;
    vec3 normal;
    vec2 uv0;
    vec3 tangent;
};

/// The state of one simulated vertex. A record for the host: the library neither creates nor reads it.
struct VertexParticle {
    vec4 position;
    vec4 previous_position;
    vec4 velocity;
    vec4 force;
};

/// A triangle of a mesh with fewer than 65,536 vertices.
struct FaceU16 {
    u16 a = 0;
    u16 b = 0;
    u16 c = 0;
};

/// A triangle of a mesh of any size.
struct FaceU32 {
    u32 a = 0;
    u32 b = 0;
    u32 c = 0;
};

static_assert(sizeof(Vertex) == 96 && sizeof(Vertex_64) == 64 && sizeof(Vertex_32) == 32 &&
                  sizeof(Vertex_PhysXCloth) == 64 && sizeof(FaceU16) == 6 && sizeof(FaceU32) == 12,
              "these records are copied to the GPU as they are");

/// \name Aligned vertex arrays
/// As AlignedNew_vec4() and AlignedDelete_vec4(): `count` default records at a multiple of `alignment`, a
/// power of two. `*raw` receives the block to give back. Null when memory runs out.
///@{
OMRIN_API Vertex* AlignedNew_Vertex(size_t count, int alignment, unsigned char** raw);
OMRIN_API Vertex_64* AlignedNew_Vertex_64(size_t count, int alignment, unsigned char** raw);
OMRIN_API Vertex_32* AlignedNew_Vertex_32(size_t count, int alignment, unsigned char** raw);
OMRIN_API Vertex_PhysXCloth* AlignedNew_Vertex_PhysXCloth(size_t count, int alignment, unsigned char** raw);
OMRIN_API void AlignedDelete_Vertex(Vertex** array, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_Vertex_64(Vertex_64** array, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_Vertex_32(Vertex_32** array, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_Vertex_PhysXCloth(Vertex_PhysXCloth** array, size_t count, unsigned char** raw);
///@}

} // namespace omrin
