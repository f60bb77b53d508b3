/// \file
/// The quaternion that holds an orientation.
#pragma once

#include <omrin/core/vector.h>

namespace omrin {

/// A rotation as a quaternion, the identity by default. Angles go in as degrees.
struct quat {
    float x = 0; ///< Vector part.
    float y = 0; ///< Vector part.
    float z = 0; ///< Vector part.
    float w = 1; ///< Scalar part.

    constexpr quat() = default;
    constexpr quat(float x_value, float y_value, float z_value, float w_value)
        : x(x_value), y(y_value), z(z_value), w(w_value) {}

    /// Takes the four components as they are.
    explicit constexpr quat(const vec4& v) : quat(v.x, v.y, v.z, v.w) {}

    constexpr void set(float new_x, float new_y, float new_z, float new_w) {
        *this = quat(new_x, new_y, new_z, new_w);
    }

    /// Becomes the rotation that turns nothing.
    constexpr void identity() { *this = quat(); }

    /// Negates x, y and z, which reverses the rotation.
    constexpr void conjugate() { set(-x, -y, -z, w); }

    /// Negates all four components, which leaves the same rotation.
    constexpr void negate() { set(-x, -y, -z, -w); }

    /// Scales to length 1. A quaternion shorter than 1e-7 is left as it is.
    OMRIN_API void normalize();

    /// \name A counter-clockwise turn about an axis
    /// The result is normalised but the axis is not, so one that is not of length 1 changes the angle. The
    /// flag has no effect.
    ///@{
    OMRIN_API void from_axis_angle(float degrees, float axis_x, float axis_y, float axis_z, bool = false);
    void from_axis_angle(float degrees, const vec4& axis, bool = false) {
        from_axis_angle(degrees, axis.x, axis.y, axis.z);
    }
    ///@}

    /// Turns about Z first, then about X, then about Y. The angles are in degrees.
    OMRIN_API void from_euler(float about_x, float about_y, float about_z);

    /// Not the reverse of from_euler(): the angles are in radians, and turn about X first, then Y, then Z.
    /// Any of the pointers may be null.
    OMRIN_API void to_euler(float* about_x, float* about_y, float* about_z) const;

    /// The shortest turn that takes one unit vector to another. Opposite vectors give a half turn about some
    /// axis perpendicular to them.
    OMRIN_API void from_vector_rotation(const vec4& from, const vec4& to);

    /// The rotation that applies `q` first, then this one.
    constexpr quat operator*(const quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    /// Stores `*this * q`, and returns it.
    constexpr quat& operator*=(const quat& q) { return *this = *this * q; }

    /// Rotates `v`, and scales it by this quaternion's squared length.
    constexpr vec3 operator*(const vec3& v) const {
        const quat turned = *this * quat(v.x, v.y, v.z, 0) * quat(-x, -y, -z, w);
        return {turned.x, turned.y, turned.z};
    }

    /// Rotates the x, y and z of `v` and keeps its w. The quaternion must be of length 1.
    constexpr vec4 operator*(const vec4& v) const {
        const vec3 axis(x, y, z);
        const vec3 across = axis.cross(v.get_vec3());
        const vec3 turned = v.get_vec3() + across * (2 * w) + axis.cross(across) * 2;
        return {turned.x, turned.y, turned.z, v.w};
    }
};

} // namespace omrin
