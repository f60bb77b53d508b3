// Exact comparison of short runs of floats, for the checks that every object makes in every frame.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <utility>

namespace omrin {
namespace detail {

inline __m128 equal_four(const float* a, const float* b) {
    return _mm_cmpeq_ps(_mm_loadu_ps(a), _mm_loadu_ps(b));
}

// Spelt out group by group: the compiler leaves a loop of four iterations rolled, with its counter and
// branch.
template <size_t... Later>
bool same_groups(const float* a, const float* b, std::index_sequence<Later...> /*later*/) {
    __m128 equal = equal_four(a, b);
    ((equal = _mm_and_ps(equal, equal_four(a + 4 * (Later + 1), b + 4 * (Later + 1)))), ...);
    return _mm_movemask_ps(equal) == 0xF;
}

} // namespace detail

/// Whether the `Count` floats at `a` and `b` are equal one by one, as `==` has it: 0 equals -0, and NaN
/// equals nothing. It compares four at a time and all of them, rather than stopping at the first difference.
template <size_t Count>
bool same_floats(const float* a, const float* b) {
    static_assert(Count > 0 && Count % 4 == 0, "compares whole groups of four");
    return detail::same_groups(a, b, std::make_index_sequence<Count / 4 - 1>());
}

} // namespace omrin
