// Exact comparison of short runs of floats, for the checks that every object makes in every frame.
#pragma once

#include <emmintrin.h>

#include <cstddef>

namespace omrin {

/// Whether the `Count` floats at `a` and `b` are equal one by one, as `==` has it: 0 equals -0, and NaN
/// equals nothing. It compares four at a time and all of them, rather than stopping at the first difference.
template <size_t Count>
bool same_floats(const float* a, const float* b) {
    static_assert(Count > 0 && Count % 4 == 0, "compares whole groups of four");
    __m128 equal = _mm_cmpeq_ps(_mm_loadu_ps(a), _mm_loadu_ps(b));
    for (size_t i = 4; i < Count; i += 4)
        equal = _mm_and_ps(equal, _mm_cmpeq_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    return _mm_movemask_ps(equal) == 0xF;
}

} // namespace omrin
