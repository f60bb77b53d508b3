/*
 * Builds rotations from an axis and angle, from Euler angles or from a pair of vectors, and turns
 * them back into Euler angles. The builders end in normalize(). Angles go in as degrees, but
 * to_euler() gives radians.
 */
#include <omrin/core/quat.h>

#include <algorithm>

namespace omrin {
namespace {

quat turn_about(const vec4& axis, float degrees) {
    quat turn;
    turn.from_axis_angle(degrees, axis);
    return turn;
}

vec4 any_perpendicular(const vec4& v) {
    // Crossing with X when x is the smaller part, and with Y otherwise, means that v is never
    // parallel to the chosen axis unless v is zero. For (1, 0, 0) this picks Y and gives (0, 0,
    // 1).
    return v.cross(std::abs(v.x) < std::abs(v.y) ? vec4::UNIT_X_AXIS : vec4::UNIT_Y_AXIS);
}

} // namespace

void quat::normalize() {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion this short has no usable direction and stays as it is, which also avoids
    // dividing by zero.
    if (length < 1e-7f) return;
    set(x / length, y / length, z / length, w / length);
}

void quat::from_axis_angle(float degrees, float axis_x, float axis_y, float axis_z, bool) {
    // The axis should have unit length. Normalizing repairs the quaternion's length but not its
    // angle: an axis of length 2 at 90 degrees would turn about 127.
    const float half_angle = to_radians(degrees) * 0.5f;
    const float sine = std::sin(half_angle);
    set(axis_x * sine, axis_y * sine, axis_z * sine, std::cos(half_angle));
    normalize();
}

void quat::from_euler(float about_x, float about_y, float about_z) {
    *this = turn_about(vec4::UNIT_Y_AXIS, about_y) * turn_about(vec4::UNIT_X_AXIS, about_x) *
            turn_about(vec4::UNIT_Z_AXIS, about_z);
    normalize();
}

void quat::to_euler(float* about_x, float* about_y, float* about_z) const {
    if (about_x) *about_x = std::atan2(2 * (w * x + y * z), w * w - x * x - y * y + z * z);
    // At a quarter turn, rounding can take the sine just past 1.
    if (about_y) *about_y = std::asin(std::clamp(2 * (w * y - x * z), -1.0f, 1.0f));
    if (about_z) *about_z = std::atan2(2 * (w * z + x * y), w * w + x * x - y * y - z * z);
}

void quat::from_vector_rotation(const vec4& from, const vec4& to) {
    // This close to opposite, the cross product is rounding noise and gives no axis.
    constexpr float opposite = -1 + 1e-6f;

    const float cosine = from.dot(to);
    if (cosine == 1) {
        identity();
    } else if (cosine < opposite) {
        const vec4 axis = any_perpendicular(from);
        set(axis.x, axis.y, axis.z, 0);
    } else {
        const vec4 axis = from.cross(to);
        // For unit vectors this is twice the cosine of the half angle. At a right angle the cosine
        // is 0, scale is about 1.414, and both w and the axis part come to about 0.707, a turn of
        // 90 degrees.
        const float scale = std::sqrt(2 * (cosine + 1));
        set(axis.x / scale, axis.y / scale, axis.z / scale, scale / 2);
    }
    normalize();
}

} // namespace omrin
