#pragma once

#include <omrin/core/matrix.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/renderer/types.h>

#include <algorithm>
#include <vector>

namespace omrin {

/// What the renderer last set. It never suppresses a call: the host is free to use OpenGL in between.
struct RendererOpenGLStateCache {
    /// Restores the defaults, except for the texture units and the matrices.
    void reset() {
        depth_test = depth_mask = dither = true;
        stencil_test = scissor_test = blend = false;
        blend_src = blend_dst = RENDERER_BLEND_ONE;
        depth_func = DEPTH_FUNC_LESS;
        current_program_id = 0;
        current_program.reset();
        line_stipple_factor = 1;
        line_stipple_pattern = 0xF0F0;
        line_width = 1;
    }

    /// Forgets every texture binding.
    void set_texture_unit_count(int max_size, int unit_count) {
        max_texture_size = max_size;
        texture_unit_count = std::max(unit_count, 1);
        current_texture_unit = 0;
        bound_texture_ids.assign(static_cast<size_t>(texture_unit_count), 0);
    }

    bool depth_test = false;
    bool depth_mask = false;
    bool stencil_test = false;
    bool scissor_test = false;
    bool blend = false;
    bool dither = false;
    int blend_src = 0;
    int blend_dst = 0;
    int depth_func = 0;

    u32 current_program_id = 0;
    /// Turns null when the program's record is destroyed, which a host may do without the renderer.
    GpuProgramWatch current_program;

    int max_texture_size = 0;
    int texture_unit_count = 0;
    int current_texture_unit = 0;
    std::vector<u32> bound_texture_ids; ///< One per texture unit.

    int line_stipple_factor = 0;
    u16 line_stipple_pattern = 0;
    float line_width = 0;

    mat4 projection_matrix;
    mat4 view_matrix;
};

} // namespace omrin
