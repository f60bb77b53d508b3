#include <omrin/core/math.h>

#include "platform/random.h"

#include <utility>

namespace omrin {
namespace {

/// The values of t between which a ray is inside something.
struct Span {
    float enter;
    float leave;
};

/// Between two parallel planes. A ray that runs along them divides to infinities, which compare as they
/// should.
Span cross_slab(float origin, float direction, float low, float high) {
    Span span{(low - origin) / direction, (high - origin) / direction};
    if (span.enter > span.leave) std::swap(span.enter, span.leave);
    return span;
}

} // namespace

void Math::srnd(u32 seed) {
    platform::seed_random(seed);
}

float Math::rnd(float limit) {
    return static_cast<float>(platform::next_random()) * (limit / platform::random_range);
}

float Math::rnd(float low, float high) {
    return rnd(high - low) + low;
}

bool Math::ray_triangle_intersection(const vec4& origin, const vec4& direction, const vec4& corner0,
                                     const vec4& corner1, const vec4& corner2, float* t) {
    // Cramer's rule, for t and the weights of the second and third corners.
    const vec4 edge1 = corner0 - corner1;
    const vec4 edge2 = corner0 - corner2;
    const vec4 offset = corner0 - origin;
    const vec4 edge2_by_direction = edge2.cross(direction);
    const vec4 edge1_by_offset = edge1.cross(offset);
    const float determinant = edge1.dot(edge2_by_direction);

    const float beta = offset.dot(edge2_by_direction) / determinant;
    const float gamma = direction.dot(edge1_by_offset) / determinant;
    if (t) *t = -edge2.dot(edge1_by_offset) / determinant;

    // A ray parallel to the plane gives no finite weights, and so fails this.
    return beta >= 0 && gamma >= 0 && beta + gamma <= 1;
}

bool Math::check_ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& centre,
                                         float radius) {
    return ray_sphere_intersection(origin, direction, centre, radius);
}

bool Math::ray_sphere_intersection(const vec4& origin, const vec4& direction, const vec4& centre,
                                   float radius, float* t, vec4* hit) {
    const vec4 offset = origin - centre;
    const float a = direction.dot(direction);
    const float b = 2 * offset.dot(direction);
    const float c = offset.dot(offset) - radius * radius;
    const float discriminant = b * b - 4 * a * c;
    const bool meets = a > 0 && discriminant >= 0;
    if (!meets) return false;

    const float first = (-b - std::sqrt(discriminant)) / (2 * a);
    if (t) *t = first;
    if (hit) {
        const vec4 point = origin + direction * first;
        hit->set(point.x, point.y, point.z, hit->w);
    }
    return true;
}

bool Math::check_ray_aabb_intersection(const vec4& origin, const vec4& direction, const vec4& box_min,
                                       const vec4& box_max) {
    constexpr float out_of_reach = 1e30f;

    Span inside{0, out_of_reach};
    for (size_t axis = 0; axis < 3; ++axis) {
        const Span slab = cross_slab(origin[axis], direction[axis], box_min[axis], box_max[axis]);
        // A ray that lies in one of the planes gives NaN, which narrows nothing.
        if (slab.enter > inside.enter) inside.enter = slab.enter;
        if (slab.leave < inside.leave) inside.leave = slab.leave;
    }
    return inside.enter <= inside.leave;
}

float Math::distance_point_line(const vec4& line_point, const vec4& line_direction, const vec4& point) {
    const vec4 closest = line_point + line_direction * (point - line_point).dot(line_direction);
    return (point - closest).length();
}

} // namespace omrin
