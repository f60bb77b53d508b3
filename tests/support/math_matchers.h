// Matchers and printers for vectors, matrices and quaternions.
#pragma once

#include <omrin/core/matrix.h>
#include <omrin/core/quat.h>
#include <omrin/core/vector.h>

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace omrin {
namespace test {

template <class T>
std::vector<double> components_of(const basic_vec2<T>& v) {
    return {double(v.x), double(v.y)};
}

template <class T>
std::vector<double> components_of(const basic_vec3<T>& v) {
    return {double(v.x), double(v.y), double(v.z)};
}

template <class T>
std::vector<double> components_of(const basic_vec4<T>& v) {
    return {double(v.x), double(v.y), double(v.z), double(v.w)};
}

inline std::vector<double> components_of(const quat& q) {
    return {q.x, q.y, q.z, q.w};
}

template <class Matrix, class T>
std::vector<double> components_of(const basic_mat4<Matrix, T>& matrix) {
    return {std::begin(matrix.m), std::end(matrix.m)};
}

/// Prints in storage order, with a bar between the columns of a matrix.
inline std::ostream& print_components(std::ostream& out, const std::vector<double>& components) {
    for (size_t i = 0; i < components.size(); ++i)
        out << (i == 0 ? "(" : i % 4 == 0 ? " | " : ", ") << components[i];
    return out << ")";
}

/// Compares as many components as it was given. NaN is near nothing.
class NearMatcher {
public:
    using is_gtest_matcher = void;

    NearMatcher(std::vector<double> expected, double tolerance)
        : expected_(std::move(expected)), tolerance_(tolerance) {}

    template <class Value>
    bool MatchAndExplain(const Value& value, std::ostream*) const {
        const std::vector<double> actual = components_of(value);
        if (actual.size() < expected_.size()) return false;
        for (size_t i = 0; i < expected_.size(); ++i)
            if (!(std::abs(actual[i] - expected_[i]) <= tolerance_)) return false;
        return true;
    }

    void DescribeTo(std::ostream* out) const {
        print_components(*out << "is within " << tolerance_ << " of ", expected_);
    }
    void DescribeNegationTo(std::ostream* out) const { DescribeTo(&(*out << "it is false that it ")); }

private:
    std::vector<double> expected_;
    double tolerance_;
};

constexpr double default_tolerance = 1e-4;

/// Every component of a vector, matrix or quaternion: `EXPECT_THAT(sum, IsNear(vec4(1, 2, 3, 1)))`.
template <class Value>
NearMatcher IsNear(const Value& expected, double tolerance = default_tolerance) {
    return {components_of(expected), tolerance};
}

/// The x, y and z of a vec3 or vec4, whatever its w.
inline NearMatcher IsNearXyz(double x, double y, double z, double tolerance = default_tolerance) {
    return {{x, y, z}, tolerance};
}

/// A quaternion or its negative, which turn alike.
inline auto IsSameRotation(const quat& q, double tolerance = default_tolerance) {
    return testing::AnyOf(IsNear(q, tolerance), IsNear(quat(-q.x, -q.y, -q.z, -q.w), tolerance));
}

} // namespace test

/// Lets GoogleTest print any of the math types.
template <class Value, class = decltype(test::components_of(std::declval<const Value&>()))>
std::ostream& operator<<(std::ostream& out, const Value& value) {
    return test::print_components(out, test::components_of(value));
}

} // namespace omrin
