/*
 * Checks the vectors' memory layout at compile time and measures the angle between two of them in
 * degrees.
 */
#include <omrin/core/vector.h>

#include <limits>
#include <type_traits>

namespace omrin {

// Arrays of vectors go to the GPU byte for byte.
static_assert(sizeof(vec2) == 2 * sizeof(float) && std::is_trivially_copyable_v<vec2>);
static_assert(sizeof(vec3) == 3 * sizeof(float) && std::is_trivially_copyable_v<vec3>);
static_assert(sizeof(vec4) == 4 * sizeof(float) && std::is_trivially_copyable_v<vec4>);

float vec4::angle_to(const vec4& v) const {
    const float squared_lengths = magnitude_squared() * v.magnitude_squared();
    // A vector of almost no length has no direction, so the angle is 0 and nothing is divided by
    // zero.
    if (squared_lengths <= std::numeric_limits<float>::epsilon()) return 0;

    const float cosine = dot(v) / std::sqrt(squared_lengths);
    // Rounding can push the cosine past 1 or -1, where acos gives NaN.
    if (cosine >= 1) return 0;
    if (cosine <= -1) return 180;
    return to_degrees(std::acos(cosine));
}

} // namespace omrin
