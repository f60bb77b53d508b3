/// \file
/// The record that holds the value of one uniform until the renderer uploads it.
#pragma once

#include <omrin/core/base.h>
#include <omrin/renderer/types.h>

#include <vector>

namespace omrin {

/// What a GpuProgramUniform holds: I int, F float, D double, UI unsigned, UI64 bindless handle, V array.
enum GPU_SHADER_UNIFORM : int {
    GPU_UNIFORM_1I = 0,
    GPU_UNIFORM_2I = 1,
    GPU_UNIFORM_3I = 2,
    GPU_UNIFORM_4I = 3,
    GPU_UNIFORM_1IV = 4,
    GPU_UNIFORM_2IV = 5,
    GPU_UNIFORM_3IV = 6,
    GPU_UNIFORM_4IV = 7,
    GPU_UNIFORM_1F = 8,
    GPU_UNIFORM_2F = 9,
    GPU_UNIFORM_3F = 10,
    GPU_UNIFORM_4F = 11,
    GPU_UNIFORM_1FV = 12,
    GPU_UNIFORM_2FV = 13,
    GPU_UNIFORM_3FV = 14,
    GPU_UNIFORM_4FV = 15,
    GPU_UNIFORM_1D = 16,
    GPU_UNIFORM_2D = 17,
    GPU_UNIFORM_3D = 18,
    GPU_UNIFORM_4D = 19,
    GPU_UNIFORM_1DV = 20,
    GPU_UNIFORM_2DV = 21,
    GPU_UNIFORM_3DV = 22,
    GPU_UNIFORM_4DV = 23,
    GPU_UNIFORM_3X3F = 24,
    GPU_UNIFORM_4X4F = 25,
    GPU_UNIFORM_3X3D = 26,
    GPU_UNIFORM_4X4D = 27,
    GPU_UNIFORM_1UI = 28,
    GPU_UNIFORM_2UI = 29,
    GPU_UNIFORM_3UI = 30,
    GPU_UNIFORM_4UI = 31,
    GPU_UNIFORM_1UI64 = 32,
    GPU_UNIFORM_1UI64V = 33,
    GPU_UNIFORM_2UI64V = 34,
    GPU_UNIFORM_3UI64V = 35,
    GPU_UNIFORM_4UI64V = 36,
    GPU_UNIFORM_SUBROUTINE = 37,
};

/// One deferred uniform of a GpuProgramData. `type` says which of the value fields is uploaded.
///
/// Renderers read it; hosts change it through the setters of GpuProgramData.
struct OMRIN_API GpuProgramUniform {
    static constexpr size_t name_size = 64; ///< Bytes of a name field, its terminator included.

    // What every drawn mesh touches comes first, to share cache lines.
    i32 location = -1;                        ///< Negative until found, and if the program lacks the uniform.
    GPU_SHADER_UNIFORM type = GPU_UNIFORM_1F; ///< Fixed by the setter that created the record.
    bool dirty = false;                       ///< Waits for the next upload.
    i32 upload_count = 0;                     ///< Uploads so far; stops at the largest int.

    /// \name Single values
    /// Matrices are column-major.
    ///@{
    float matrix_4x4f[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float floats[4] = {0, 0, 0, 1};
    i32 ints[4] = {0, 0, 0, 1};
    u32 uints[4] = {};
    double doubles[4] = {0, 0, 0, 1};
    u64 handle = 0;
    float matrix_3x3f[9] = {};
    double matrix_3x3d[9] = {};
    double matrix_4x4d[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ///@}

    /// \name Arrays
    /// The array of the record's type holds `array_count` elements of that type's number of components.
    ///@{
    i32 array_count = 0;
    std::vector<i32> int_array;
    std::vector<float> float_array;
    std::vector<double> double_array;
    std::vector<u64> handle_array;
    ///@}

    char name[name_size] = {};                ///< Of the uniform, cut to 63 characters.
    char subroutine_name[name_size] = {};     ///< The function that a subroutine record selects.
    GPU_SHADER_TYPE stage = GPU_SHADER_PIXEL; ///< The stage of a subroutine record.
};

} // namespace omrin
