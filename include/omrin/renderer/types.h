/// \file
/// The enumerations and small records that the renderer's operations take.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// The graphics API behind a renderer or a render target.
enum OMRIN_API3D : int {
    OMRIN_API3D_NONE = 0,
    OMRIN_API3D_OPENGL = 1,
};

/// A weight of the source or the destination colour in blending. Any other value acts as one.
enum RENDERER_BLEND_FACTOR : int {
    RENDERER_BLEND_ZERO = 0,
    RENDERER_BLEND_ONE = 1,
    RENDERER_BLEND_SRC_ALPHA = 2,
    RENDERER_BLEND_ONE_MINUS_DST_ALPHA = 3,
    RENDERER_BLEND_ONE_MINUS_DST_COLOR = 4,
    RENDERER_BLEND_ONE_MINUS_SRC_ALPHA = 5,
    RENDERER_BLEND_DST_COLOR = 6,
    RENDERER_BLEND_DST_ALPHA = 7,
    RENDERER_BLEND_SRC_COLOR = 8,
    RENDERER_BLEND_ONE_MINUS_SRC_COLOR = 9,
};

/// The codes of `Renderer::set_depth_func`. Any other value acts as less.
enum DEPTH_FUNC : int {
    DEPTH_FUNC_NEVER = 0,
    DEPTH_FUNC_LESS = 1,
    DEPTH_FUNC_LESS_OR_EQUAL = 2,
    DEPTH_FUNC_GREATER = 3,
    DEPTH_FUNC_GREATER_OR_EQUAL = 4,
    DEPTH_FUNC_EQUAL = 5,
    DEPTH_FUNC_NOT_EQUAL = 6,
    DEPTH_FUNC_ALWAYS = 7,
};

/// The side of a polygon that a rasterizer setting applies to. Any other value means both sides.
enum POLYGON_FACE : int {
    POLYGON_FACE_BACK = 0,
    POLYGON_FACE_FRONT = 1,
    POLYGON_FACE_FRONT_AND_BACK = 2,
};

/// How polygons are rasterized. Any other value fills them.
enum POLYGON_MODE : int {
    POLYGON_MODE_POINT = 0,
    POLYGON_MODE_LINE = 1,
    POLYGON_MODE_FILL = 2,
};

/// A stage of a GPU program.
enum GPU_SHADER_TYPE : int {
    GPU_SHADER_VERTEX = 0,
    GPU_SHADER_PIXEL = 1,
    GPU_SHADER_GEOMETRY = 2,
    GPU_SHADER_TESS_CONTROL = 3,
    GPU_SHADER_TESS_EVAL = 4,
    GPU_SHADER_COMPUTE = 5,
    GPU_SHADER_D3D_EFFECT = 7, ///< A whole Direct3D effect; for renderer plug-ins.
};

/// What a GPU buffer holds, and so where it is bound.
enum GPU_BUFFER_TYPE : int {
    GPU_BUFFER_ARRAY = 0,
    GPU_BUFFER_ELEMENT_ARRAY = 1,
    GPU_BUFFER_PIXEL_UNPACK = 2,
    GPU_BUFFER_UNIFORM = 3,
    GPU_BUFFER_SHADER_STORAGE = 4,
    GPU_BUFFER_ATOMIC_COUNTER = 5,
    GPU_BUFFER_TEXTURE = 6,
};

/// A hint at how often a buffer is written and who reads it. Any other value acts as static draw.
enum BUFFER_OBJECT_USAGE : int {
    BUFFER_USAGE_NONE = 0, ///< As an override: leave each buffer its own usage.
    BUFFER_USAGE_STATIC_DRAW = 1,
    BUFFER_USAGE_STATIC_READ = 2,
    BUFFER_USAGE_STATIC_COPY = 3,
    BUFFER_USAGE_DYNAMIC_DRAW = 4,
    BUFFER_USAGE_DYNAMIC_READ = 5,
    BUFFER_USAGE_DYNAMIC_COPY = 6,
    BUFFER_USAGE_STREAM_DRAW = 7,
    BUFFER_USAGE_STREAM_READ = 8,
    BUFFER_USAGE_STREAM_COPY = 9,
};

/// The flags of `Renderer::memory_barrier`: which later reads must see what shaders have written.
enum MEMORY_BARRIER : u32 {
    MEMORY_BARRIER_VERTEX_ATTRIB_ARRAY = 0x1,
    MEMORY_BARRIER_ELEMENT_ARRAY = 0x2,
    MEMORY_BARRIER_UNIFORM = 0x4,
    MEMORY_BARRIER_TEXTURE_FETCH = 0x8,
    MEMORY_BARRIER_SHADER_IMAGE_ACCESS = 0x10,
    MEMORY_BARRIER_COMMAND = 0x20,
    MEMORY_BARRIER_PIXEL_BUFFER = 0x40,
    MEMORY_BARRIER_TEXTURE_UPDATE = 0x80,
    MEMORY_BARRIER_BUFFER_UPDATE = 0x100,
    MEMORY_BARRIER_FRAMEBUFFER = 0x200,
    MEMORY_BARRIER_TRANSFORM_FEEDBACK = 0x400,
    MEMORY_BARRIER_ATOMIC_COUNTER = 0x800,
    MEMORY_BARRIER_SHADER_STORAGE = 0x1000,
    MEMORY_BARRIER_ALL = 0x2000, ///< Only when given alone; beside other flags it means nothing.
};

/// How a texture is sampled between its texels.
enum SAMPLER_FILTERING_MODE : int {
    SAMPLER_FILTERING_NEAREST = 1,
    SAMPLER_FILTERING_LINEAR = 2,
    SAMPLER_FILTERING_TRILINEAR = 3,
};

/// How a texture is sampled outside the coordinates 0 to 1.
enum SAMPLER_ADDRESSING_MODE : int {
    SAMPLER_ADDRESSING_REPEAT = 1,
    SAMPLER_ADDRESSING_CLAMP_TO_EDGE = 2,
    SAMPLER_ADDRESSING_MIRRORED_REPEAT = 3,
};

/// What a shader may do with a texture bound to an image unit.
enum DATA_ACCESS_TYPE : int {
    DATA_ACCESS_WRITE_ONLY = 1,
    DATA_ACCESS_READ_ONLY = 2,
    DATA_ACCESS_READ_WRITE = 3,
};

/// A face of a cube map.
enum CUBEMAP_FACE : int {
    CUBEMAP_FACE_POSITIVE_X = 0,
    CUBEMAP_FACE_NEGATIVE_X = 1,
    CUBEMAP_FACE_POSITIVE_Y = 2,
    CUBEMAP_FACE_NEGATIVE_Y = 3,
    CUBEMAP_FACE_POSITIVE_Z = 4,
    CUBEMAP_FACE_NEGATIVE_Z = 5,
};

/// Receives the driver's debug output, possibly on a thread of the driver's. `source`, `type` and `severity`
/// are the OpenGL constants.
using RendererDebugCallback = void (*)(u32 source, u32 type, u32 id, u32 severity, int length,
                                       const char* message, const void* user_param);

/// The settings that `Renderer::rasterizer_apply_state` sends together.
struct OMRIN_API Renderer_Rasterizer_State {
    u32 fill_mode = POLYGON_MODE_FILL;                   ///< A `POLYGON_MODE`.
    u32 polygon_mode_face = POLYGON_FACE_FRONT_AND_BACK; ///< The `POLYGON_FACE` that `fill_mode` is for.
    u32 cull_face = POLYGON_FACE_BACK;                   ///< The `POLYGON_FACE` that culling removes.
    bool cull_face_state = false;                        ///< Whether culling is on.
    bool front_face_ccw = true;                          ///< Front faces wind counter-clockwise.
    float polygon_offset_units = 0;                      ///< The constant depth offset.
    float polygon_offset_factor = 0;                     ///< The depth offset per unit of slope.
    bool multisample_state = false;                      ///< Whether multisampling is on.
    u64 reserved = 0;                                    ///< Kept at zero.

    /// Restores the defaults.
    void init();

    /// Compares every field by value: a record with a NaN offset equals none, not even itself.
    bool operator==(const Renderer_Rasterizer_State& other) const;
};

/// A device context for renderers that have one. The OpenGL renderer has none.
struct RendererCtx {
    u32 reserved = 0; ///< Not read by the library.
};

} // namespace omrin
