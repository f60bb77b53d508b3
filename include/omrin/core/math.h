/// \file
/// Random numbers, small numeric helpers and the ray tests behind picking.
#pragma once

#include <omrin/core/vector.h>

namespace omrin {

/// Static helpers. Of a vec4 they read x, y and z only.
class OMRIN_API Math {
public:
    /// Seeds the C runtime's generator, which rnd() draws from.
    static void srnd(u32 seed);

    /// One of 32,768 evenly spaced values from 0 up to, but not including, `limit`.
    static float rnd(float limit);

    /// Likewise from `low` up to `high`.
    static float rnd(float low, float high);

    /// False for 0.
    static constexpr bool is_power_of_two(u32 value) { return value != 0 && (value & (value - 1)) == 0; }

    /// The first power of two above `value`, even when that is one itself: 16 gives 32. From 2^31 on, 0.
    static constexpr u32 next_power_of_two(u32 value) {
        for (u32 shift = 1; shift < 32; shift *= 2) value |= value >> shift;
        return value + 1;
    }

    /// Rounds `size` up to a multiple of a power of two. `mask` is that power less one: 15 aligns to 16.
    static constexpr int get_aligned_size(int size, int mask) {
        return static_cast<int>(static_cast<u32>(size) + static_cast<u32>(mask)) & ~mask;
    }

    /// `a` when `t` is 0 and `b` when it is 1; `t` is not clamped.
    static constexpr float lerp(float a, float b, float t) { return (b - a) * t + a; }

    /// \name The smaller and the larger of two
    ///@{
    static constexpr float mini(float a, float b) { return a < b ? a : b; }
    static constexpr int mini(int a, int b) { return a < b ? a : b; }
    static constexpr size_t mini(size_t a, size_t b) { return a < b ? a : b; }
    static constexpr float maxi(float a, float b) { return a > b ? a : b; }
    static constexpr int maxi(int a, int b) { return a > b ? a : b; }
    static constexpr size_t maxi(size_t a, size_t b) { return a > b ? a : b; }
    ///@}

    /// Whether the line `origin + t * direction` meets either side of a triangle, behind the origin included.
    /// `t`, unless null, receives where the line meets the triangle's plane, even on a miss.
    static bool ray_triangle_intersection(const vec4& origin, const vec4& direction, const vec4& corner0,
                                          const vec4& corner1, const vec4& corner2, float* t = nullptr);

    /// Whether the line meets a sphere, behind the origin included. A zero direction meets nothing.
    static bool check_ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& centre,
                                              float radius);

    /// The same test. On a hit `t` receives the smaller of the two solutions, which may be negative, and the
    /// x, y and z of `hit` that point. Either may be null.
    static bool ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& centre,
                                        float radius, float* t = nullptr, vec4* hit = nullptr);

    /// Whether the ray starts in an axis-aligned box or meets it. A box behind the origin is missed.
    static bool check_ray_aabb_intersection(const vec4& origin, const vec4& direction, const vec4& box_min,
                                            const vec4& box_max);

    /// `line_direction` must be of length 1.
    static float distance_point_line(const vec4& line_point, const vec4& line_direction, const vec4& point);
};

} // namespace omrin
