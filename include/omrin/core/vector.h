/// \file
/// Vectors of two, three and four components: plain values with public fields. Angles are in degrees.
#pragma once

#include <omrin/core/base.h>

#include <cmath>

namespace omrin {

/// \name Angle units
///@{
constexpr float to_radians(float degrees) {
    return degrees * 0.017453292f;
}
constexpr float to_degrees(float radians) {
    return radians * 57.29578f;
}
///@}

/// Two components of any type, (0, 0) by default. Comparison is exact.
template <class T>
struct basic_vec2 {
    T x = 0; ///< First component.
    T y = 0; ///< Second component.

    constexpr basic_vec2() = default;
    constexpr basic_vec2(T x_value, T y_value) : x(x_value), y(y_value) {}

    constexpr bool operator==(const basic_vec2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const basic_vec2& v) const { return !(*this == v); }
};

/// Three components of any type, (0, 0, 0) by default. Comparison is exact.
template <class T>
struct basic_vec3 {
    T x = 0; ///< First component, or red.
    T y = 0; ///< Second component, or green.
    T z = 0; ///< Third component, or blue.

    constexpr basic_vec3() = default;
    constexpr basic_vec3(T x_value, T y_value, T z_value) : x(x_value), y(y_value), z(z_value) {}

    constexpr bool operator==(const basic_vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const basic_vec3& v) const { return !(*this == v); }
};

/// Four components of any type, (0, 0, 0, 1) by default. Comparison is exact.
template <class T>
struct basic_vec4 {
    T x = 0; ///< First component, or red.
    T y = 0; ///< Second component, or green.
    T z = 0; ///< Third component, or blue.
    T w = 1; ///< 1 in a position and 0 in a direction, or alpha.

    constexpr basic_vec4() = default;
    constexpr basic_vec4(T x_value, T y_value, T z_value, T w_value)
        : x(x_value), y(y_value), z(z_value), w(w_value) {}

    constexpr bool operator==(const basic_vec4& v) const {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    constexpr bool operator!=(const basic_vec4& v) const { return !(*this == v); }
};

using vec2u8 = basic_vec2<u8>;    ///< Two bytes.
using vec3u8 = basic_vec3<u8>;    ///< Three bytes.
using vec4u8 = basic_vec4<u8>;    ///< Four bytes. The default w is 1, not 255.
using vec4d = basic_vec4<double>; ///< Four doubles.
using vec4i = basic_vec4<int>;    ///< Four ints.

/// The operations that vec2, vec3 and vec4 share. `Vector` is one of the three, `Fields` holds its
/// components.
template <class Vector, class Fields>
struct float_vector : Fields {
    using Fields::Fields;

    /// Resets the vector to its default.
    constexpr void _construct() { self() = Vector(); }

    constexpr void set(const Vector& v) { self() = v; }

    /// Null is ignored.
    constexpr void set(const Vector* v) {
        if (v) self() = *v;
    }

    /// \name The components as an array
    ///@{
    constexpr float* ptr() { return &this->x; }
    constexpr const float* ptr() const { return &this->x; }
    ///@}

    /// \name Arithmetic, component by component
    /// These work on every component, w included. The free operators of vec4 do not: see there.
    ///@{
    constexpr Vector& operator+=(const Vector& v) {
        return combine(v, [](float a, float b) { return a + b; });
    }
    constexpr Vector& operator-=(const Vector& v) {
        return combine(v, [](float a, float b) { return a - b; });
    }
    constexpr Vector& operator*=(const Vector& v) {
        return combine(v, [](float a, float b) { return a * b; });
    }
    constexpr Vector& operator*=(float factor) {
        return combine(self(), [factor](float a, float) { return a * factor; });
    }
    constexpr Vector operator+(const Vector& v) { return copy() += v; }
    constexpr Vector operator-(const Vector& v) { return copy() -= v; }
    constexpr Vector operator*(const Vector& v) const { return copy() *= v; }
    constexpr Vector operator/(const Vector& v) const {
        return copy().combine(v, [](float a, float b) { return a / b; });
    }
    ///@}

    /// Becomes the direction `a - b`; a vec4 gets w = 0.
    constexpr void make_vec(const Vector& a, const Vector& b) {
        self() = a.copy() -= b;
        if constexpr (size == 4) this->w = 0;
    }

    /// \name Measures
    /// The w of a vec4 takes no part.
    ///@{
    constexpr float dot(const Vector& v) const {
        float sum = this->x * v.x + this->y * v.y;
        if constexpr (size > 2) sum += this->z * v.z;
        return sum;
    }
    float length() const { return std::sqrt(dot(copy())); }
    float magnitude() const { return length(); }
    ///@}

    /// Scales to length 1, leaving w alone. A zero vector stays zero.
    void normalize() {
        const float squared = dot(self());
        const float factor = squared == 0 ? 0 : 1 / std::sqrt(squared);
        this->x *= factor;
        this->y *= factor;
        if constexpr (size > 2) this->z *= factor;
    }

protected:
    /// Replaces each component by `operation(component, the same component of v)`.
    template <class Operation>
    constexpr Vector& combine(const Vector& v, Operation operation) {
        this->x = operation(this->x, v.x);
        this->y = operation(this->y, v.y);
        if constexpr (size > 2) this->z = operation(this->z, v.z);
        if constexpr (size > 3) this->w = operation(this->w, v.w);
        return self();
    }

private:
    static constexpr size_t size = sizeof(Fields) / sizeof(float);

    constexpr Vector& self() { return static_cast<Vector&>(*this); }
    constexpr Vector copy() const { return static_cast<const Vector&>(*this); }
};

/// Two floats, (0, 0) by default.
struct vec2 : float_vector<vec2, basic_vec2<float>> {
    using float_vector::float_vector;
    using float_vector::set;

    constexpr void set(float new_x, float new_y) { *this = vec2(new_x, new_y); }

    /// \name A component by its index
    /// An index past the end gives x.
    ///@{
    constexpr float& operator[](size_t index) { return index == 1 ? y : x; }
    constexpr float operator[](size_t index) const { return index == 1 ? y : x; }
    ///@}
};

/// The operations in space that vec3 and vec4 share. None of them reads w.
template <class Vector, class Fields>
struct spatial_vector : float_vector<Vector, Fields> {
    using float_vector<Vector, Fields>::float_vector;

    /// The right-handed cross product, this x v; a vec4 gets w = 1.
    constexpr Vector cross(const Vector& v) const {
        Vector result;
        result.x = this->y * v.z - this->z * v.y;
        result.y = this->z * v.x - this->x * v.z;
        result.z = this->x * v.y - this->y * v.x;
        return result;
    }

    /// Whether x, y and z each differ from those of `v` by `epsilon` at most.
    bool is_equal(const Vector& v, float epsilon) const {
        const auto within = [epsilon](float a, float b) { return a >= b - epsilon && a <= b + epsilon; };
        return within(this->x, v.x) && within(this->y, v.y) && within(this->z, v.z);
    }

    /// Turns counter-clockwise, seen from the positive X axis.
    void rotate_x(float degrees) { rotate(this->y, this->z, degrees); }

    constexpr vec2 get_vec2() const { return {this->x, this->y}; }

protected:
    /// Turns the point (a, b) in its plane, from the axis of a towards that of b.
    static void rotate(float& a, float& b, float degrees) {
        const float sine = std::sin(to_radians(degrees));
        const float cosine = std::cos(to_radians(degrees));
        const float turned_a = a * cosine - b * sine;
        b = a * sine + b * cosine;
        a = turned_a;
    }
};

/// Three floats, (0, 0, 0) by default.
struct vec3 : spatial_vector<vec3, basic_vec3<float>> {
    using spatial_vector::set;
    using spatial_vector::spatial_vector;

    constexpr void set(float new_x, float new_y, float new_z) { *this = vec3(new_x, new_y, new_z); }

    /// z becomes 0.
    constexpr vec3& operator=(const vec2& v) {
        set(v.x, v.y, 0);
        return *this;
    }

    /// \name A component by its index
    /// An index past the end gives x.
    ///@{
    constexpr float& operator[](size_t index) { return index == 1 ? y : index == 2 ? z : x; }
    constexpr float operator[](size_t index) const { return index == 1 ? y : index == 2 ? z : x; }
    ///@}
};

/// Four floats, (0, 0, 0, 1) by default: a position, a direction or a colour.
///
/// Mind the w of a sum. `a + b` adds all four components when `a` can be modified (a temporary can), and
/// gives w = 1 when `a` is const. `a += b` always adds all four.
struct vec4 : spatial_vector<vec4, basic_vec4<float>> {
    static const vec4 ZERO;        ///< (0, 0, 0, 1)
    static const vec4 ONE;         ///< (1, 1, 1, 1)
    static const vec4 UNIT_X_AXIS; ///< (1, 0, 0, 1)
    static const vec4 UNIT_Y_AXIS; ///< (0, 1, 0, 1)
    static const vec4 UNIT_Z_AXIS; ///< (0, 0, 1, 1)

    using spatial_vector::is_equal;
    using spatial_vector::set;
    using spatial_vector::spatial_vector;
    using spatial_vector::operator+;
    using spatial_vector::operator-;

    constexpr vec4() = default;

    /// w becomes 1.
    constexpr vec4(const vec3& v) : spatial_vector(v.x, v.y, v.z, 1) {}

    constexpr void set(float new_x, float new_y, float new_z, float new_w) {
        *this = vec4(new_x, new_y, new_z, new_w);
    }

    /// Null is ignored.
    constexpr vec4& operator=(const vec4* v) {
        set(v);
        return *this;
    }

    /// z becomes 0 and w 1.
    constexpr vec4& operator=(const vec2& v) {
        set(v.x, v.y, 0, 1);
        return *this;
    }

    /// w becomes 1.
    constexpr vec4& operator=(const vec3& v) {
        set(v.x, v.y, v.z, 1);
        return *this;
    }

    /// Sets all four components.
    constexpr vec4& operator=(float value) {
        set(value, value, value, value);
        return *this;
    }

    /// A component, for reading only. An index past the end gives x.
    constexpr float operator[](size_t index) const { return index == 3 ? w : get_vec3()[index]; }

    /// (-x, -y, -z, 1).
    constexpr vec4 operator-() const { return {-x, -y, -z, 1}; }

    /// Of x, y and z.
    constexpr float magnitude_squared() const { return dot(*this); }

    /// Compares all four components exactly.
    constexpr bool is_equal(float other_x, float other_y, float other_z, float other_w) const {
        return *this == vec4(other_x, other_y, other_z, other_w);
    }

    /// \name Rotations
    /// Counter-clockwise, seen from the positive axis.
    ///@{
    void rotate_y(float degrees) { rotate(z, x, degrees); }
    void rotate_z(float degrees) { rotate(x, y, degrees); }
    ///@}

    /// Raises each of the four components to `low`, then lowers it to `high`.
    constexpr void clamp(float low, float high) {
        combine(*this, [low, high](float value, float) {
            const float raised = value < low ? low : value;
            return raised > high ? high : raised;
        });
    }

    /// \name Bearings of the direction, in degrees
    /// Pitch and yaw are 0 along -Z, and roll along -Y.
    ///@{
    float pitch() const { return to_degrees(std::atan2(y, -z)); }
    float yaw() const { return to_degrees(std::atan2(x, -z)); }
    float roll() const { return to_degrees(std::atan2(x, -y)); }
    ///@}

    /// From 0 to 180 degrees; 0 when the vectors are too short to have directions.
    OMRIN_API float angle_to(const vec4& v) const;

    constexpr vec3 get_vec3() const { return {x, y, z}; }

    /// \name Four floats in or out
    /// Null is ignored.
    ///@{
    constexpr void from_float_array(const float* values) {
        if (values) set(values[0], values[1], values[2], values[3]);
    }
    constexpr void to_float_array(float* values) const {
        if (!values) return;
        for (size_t i = 0; i < 4; ++i) values[i] = (*this)[i];
    }
    ///@}
};

inline constexpr vec4 vec4::ZERO{0, 0, 0, 1};
inline constexpr vec4 vec4::ONE{1, 1, 1, 1};
inline constexpr vec4 vec4::UNIT_X_AXIS{1, 0, 0, 1};
inline constexpr vec4 vec4::UNIT_Y_AXIS{0, 1, 0, 1};
inline constexpr vec4 vec4::UNIT_Z_AXIS{0, 0, 1, 1};

/// \name Arithmetic on a const left side
/// Component by component. For vec4 the difference includes w, while the sum and the multiple get w = 1.
///@{
template <class Vector, class Fields>
constexpr Vector operator+(const float_vector<Vector, Fields>& a, const Vector& b) {
    return Vector(static_cast<const Vector&>(a)) += b;
}
template <class Vector, class Fields>
constexpr Vector operator-(const float_vector<Vector, Fields>& a, const Vector& b) {
    return Vector(static_cast<const Vector&>(a)) -= b;
}
template <class Vector, class Fields>
constexpr Vector operator*(const float_vector<Vector, Fields>& v, float factor) {
    return Vector(static_cast<const Vector&>(v)) *= factor;
}
constexpr vec4 operator+(const vec4& a, const vec4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, 1};
}
constexpr vec4 operator*(const vec4& v, float factor) {
    return {v.x * factor, v.y * factor, v.z * factor, 1};
}
///@}

} // namespace omrin
