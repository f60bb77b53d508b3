/// \file
/// Arrays of numbers and vectors that start on a chosen byte boundary.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>

namespace omrin {

/// \name Allocating an aligned array
/// Returns `count` default elements at a multiple of `alignment` bytes. `*raw` receives the block they lie
/// in, without which they cannot be freed. Both are null when the alignment is not a power of two or the
/// memory cannot be had.
///@{
OMRIN_API u32* AlignedNew_u32(size_t count, int alignment, unsigned char** raw);
OMRIN_API vec2* AlignedNew_vec2(size_t count, int alignment, unsigned char** raw);
OMRIN_API vec3* AlignedNew_vec3(size_t count, int alignment, unsigned char** raw);
OMRIN_API vec4* AlignedNew_vec4(size_t count, int alignment, unsigned char** raw);
///@}

/// \name Freeing an aligned array
/// Frees the block `*raw`, and sets it and `*elements` to null. The count is not used.
///@{
OMRIN_API void AlignedDelete_u32(u32** elements, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_vec2(vec2** elements, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_vec3(vec3** elements, size_t count, unsigned char** raw);
OMRIN_API void AlignedDelete_vec4(vec4** elements, size_t count, unsigned char** raw);
///@}

} // namespace omrin
