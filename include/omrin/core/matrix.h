/// \file
/// The 4x4 matrices behind every transform, view and projection.
#pragma once

#include <omrin/core/quat.h>
#include <omrin/core/vector.h>

namespace omrin {

/// What mat4 and mat4d share: sixteen elements in OpenGL's order, the identity by default.
template <class Matrix, class T>
struct basic_mat4 {
    /// Column-major: row r of column c is `m[4 * c + r]`, so the translation is in elements 12, 13 and 14.
    T m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr basic_mat4() = default;

    /// The elements in storage order: each four make a column.
    constexpr basic_mat4(T m0, T m1, T m2, T m3, T m4, T m5, T m6, T m7, T m8, T m9, T m10, T m11, T m12,
                         T m13, T m14, T m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

    /// \name Assignment through a pointer
    /// Copies sixteen elements. Null is ignored.
    ///@{
    constexpr Matrix& operator=(const T* elements) { // NOLINT(misc-unconventional-assign-operator)
        if (elements)
            for (size_t i = 0; i < 16; ++i) m[i] = elements[i];
        return static_cast<Matrix&>(*this);
    }
    constexpr Matrix& operator=(const Matrix* other) { // NOLINT(misc-unconventional-assign-operator)
        return *this = other ? other->m : nullptr;
    }
    ///@}

    /// Becomes the identity.
    constexpr void identity() { *this = basic_mat4(); }

    /// \name The elements as an array
    ///@{
    constexpr T* ptr() { return m; }
    constexpr const T* ptr() const { return m; }
    ///@}
};

/// A matrix of doubles. It only stores them: the arithmetic is in mat4.
struct mat4d : basic_mat4<mat4d, double> {
    using basic_mat4::basic_mat4;
    using basic_mat4::operator=;
};

/// A matrix of floats that multiplies column vectors: in `a * b` the transform `b` applies first.
///
/// Angles are in degrees. The `init_` and `build` operations replace the whole matrix; the `set_` ones change
/// only the elements they name.
struct mat4 : basic_mat4<mat4, float> {
    using basic_mat4::basic_mat4;
    using basic_mat4::operator=;

    constexpr mat4() = default;

    /// Copies sixteen floats. Null gives the identity.
    explicit constexpr mat4(const float* elements) { *this = elements; }

    /// \name Exact comparison
    /// No matrix equals a null array.
    ///@{
    constexpr bool operator==(const float* elements) const {
        if (!elements) return false;
        for (size_t i = 0; i < 16; ++i)
            if (m[i] != elements[i]) return false;
        return true;
    }
    constexpr bool operator!=(const float* elements) const { return !(*this == elements); }
    constexpr bool operator==(const mat4& other) const { return *this == other.m; }
    constexpr bool operator!=(const mat4& other) const { return !(*this == other.m); }
    ///@}

    /// Sets all sixteen elements to 0.
    constexpr void zero() {
        for (float& element : m) element = 0;
    }

    /// \name Sixteen floats in or out
    /// Null is ignored.
    ///@{
    constexpr void from_float_array(const float* elements) { *this = elements; }
    constexpr void to_float_array(float* elements) const {
        if (!elements) return;
        for (size_t i = 0; i < 16; ++i) elements[i] = m[i];
    }
    ///@}

    /// \name Translation
    /// set_translate() also sets element 15 to 1.
    ///@{
    constexpr void init_translate(float x, float y, float z) {
        identity();
        set_translate(x, y, z);
    }
    constexpr void init_translate(const vec4& v) { init_translate(v.x, v.y, v.z); }
    constexpr void set_translate(float x, float y, float z) {
        m[12] = x;
        m[13] = y;
        m[14] = z;
        m[15] = 1;
    }
    ///@}

    /// \name Scale
    /// set_scale() overwrites the diagonal, so it suits only a matrix that does not rotate.
    ///@{
    constexpr void init_scale(float x, float y, float z) {
        identity();
        set_scale(x, y, z);
    }
    constexpr void init_scale(const vec4& v) { init_scale(v.x, v.y, v.z); }
    constexpr void set_scale(float x, float y, float z) {
        m[0] = x;
        m[5] = y;
        m[10] = z;
    }
    ///@}

    /// \name Rotation about one axis
    /// Counter-clockwise, seen from the positive axis. init_rotate_axis() normalises the caller's `axis`.
    ///@{
    OMRIN_API void init_rotate_x(float degrees);
    OMRIN_API void init_rotate_y(float degrees);
    OMRIN_API void init_rotate_z(float degrees);
    OMRIN_API void init_rotate_axis(float degrees, vec4& axis);
    ///@}

    /// Turns about Y first, and clockwise, then counter-clockwise about X, then about Z.
    OMRIN_API void init_euler_angles(float about_x, float about_y, float about_z);

    /// Transforms all four components of `v`.
    constexpr vec4 operator*(const vec4& v) const {
        const auto row = [&](size_t r) {
            return m[r] * v.x + m[4 + r] * v.y + m[8 + r] * v.z + m[12 + r] * v.w;
        };
        return {row(0), row(1), row(2), row(3)};
    }

    /// \name Product
    /// All three compute this matrix times `other`; only `*=` stores it.
    ///@{
    constexpr mat4 operator*(const mat4& other) const {
        // Without a loop, compilers keep the four columns in vector registers.
        const vec4 a = *this * other.column(0);
        const vec4 b = *this * other.column(1);
        const vec4 c = *this * other.column(2);
        const vec4 d = *this * other.column(3);
        return {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, d.x, d.y, d.z, d.w};
    }
    constexpr mat4 concat(const mat4& other) const { return *this * other; }
    constexpr mat4& operator*=(const mat4& other) { return *this = *this * other; }
    ///@}

    /// Transposes in place.
    OMRIN_API void transpose();

    /// Becomes its adjugate, the transpose of its cofactors.
    OMRIN_API void adjoint();

    /// Inverts in place. A matrix whose determinant is exactly 0 becomes the identity.
    OMRIN_API void inverse();

    /// Copies the first three columns to the x, y and z of the axes, leaving their w alone.
    OMRIN_API void to_axes(vec4& x_axis, vec4& y_axis, vec4& z_axis) const;

    /// Becomes the identity with the axes as its first three columns.
    OMRIN_API void from_axes(const vec4& x_axis, const vec4& y_axis, const vec4& z_axis);

    /// Writes the rotation of a unit quaternion to the upper 3x3 part. The rest, the translation included,
    /// stays.
    constexpr void from_quat(const quat& q) {
        const auto [x, y, z, w] = q;
        m[0] = 1 - 2 * (y * y + z * z);
        m[1] = 2 * (x * y + w * z);
        m[2] = 2 * (x * z - w * y);
        m[4] = 2 * (x * y - w * z);
        m[5] = 1 - 2 * (x * x + z * z);
        m[6] = 2 * (y * z + w * x);
        m[8] = 2 * (x * z + w * y);
        m[9] = 2 * (y * z - w * x);
        m[10] = 1 - 2 * (x * x + y * y);
    }

    /// The rotation of the upper 3x3 part, which must hold no scale.
    OMRIN_API void to_quat(quat& q) const;

    /// \name Between axes and a quaternion
    /// The conversion goes through this matrix, and changes it.
    ///@{
    void from_quaternion_to_axes(const quat& q, vec4& x_axis, vec4& y_axis, vec4& z_axis) {
        from_quat(q);
        to_axes(x_axis, y_axis, z_axis);
    }
    void from_axes_to_quaternion(const vec4& x_axis, const vec4& y_axis, const vec4& z_axis, quat& q) {
        from_axes(x_axis, y_axis, z_axis);
        to_quat(q);
    }
    ///@}

    /// \name Right-handed perspective
    /// Looks along -Z, with depths from -1 to 1. A `z_far` of -1 puts the far plane at infinity, and only
    /// then is `epsilon` used: the farthest depth is 1 - `epsilon`.
    ///@{

    /// `fov` is the vertical field of view, and `aspect` is width over height.
    OMRIN_API void buildRHPerspectiveProjectionMatrix(float fov, float aspect, float z_near, float z_far,
                                                      float epsilon);

    /// `fov` is vertical when `aspect_on_x` is true, and horizontal otherwise.
    OMRIN_API void buildRHPerspectiveProjectionMatrix_v2(float fov, bool aspect_on_x, float aspect,
                                                         float z_near, float z_far, float epsilon);

    /// Takes both fields of view. The third argument is not read.
    OMRIN_API void buildRHTwoFovPerspectiveProjectionMatrix(float fov_x, float fov_y, float, float z_near,
                                                            float z_far, float epsilon);
    ///@}

    /// Looks along +Z. Unlike the right-handed forms it shows half of `fov` from bottom to top, and has no
    /// infinite far plane.
    OMRIN_API void buildLHPerspectiveProjectionMatrix(float fov, float aspect, float z_near, float z_far);

    /// \name Orthographic projection
    /// The two give the same matrix, which looks along -Z.
    ///@{
    OMRIN_API void buildRHOrthographicProjectionMatrix(float left, float right, float bottom, float top,
                                                       float z_near, float z_far);
    void buildLHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float z_near,
                                             float z_far) {
        buildRHOrthographicProjectionMatrix(left, right, bottom, top, z_near, z_far);
    }
    ///@}

    /// \name View matrix
    /// Takes `eye` to the origin, and `target` onto -Z (right-handed) or +Z (left-handed). With `eye` at
    /// `target`, or `up` along the line between them, the axes that cannot be found are zero.
    ///@{
    OMRIN_API void buildRHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up);
    OMRIN_API void buildLHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up);
    ///@}

private:
    constexpr vec4 column(size_t c) const { return {m[4 * c], m[4 * c + 1], m[4 * c + 2], m[4 * c + 3]}; }
};

} // namespace omrin
