/*
 * Pins the numeric behaviour of the vector, matrix, quaternion, projection and ray helpers with
 * small cases worked out by hand. Results are compared exactly, or through tolerant matchers where
 * rounding enters. Angles go in as degrees, matrices are column-major with the translation in
 * m[12] to m[14], and a product applies its right-hand factor first. The init-style members fill
 * an existing object in place, so small builder functions wrap them and let tests write whole
 * products as expressions. Each test makes its own values, and the random-number test seeds the
 * generator itself.
 */
#include "support/math_matchers.h"

#include <omrin/core/math.h>
#include <omrin/core/matrix.h>
#include <omrin/core/quat.h>

#include <gtest/gtest.h>

#include <cmath>

namespace omrin::test {
namespace {

constexpr float pi = 3.14159265f;

TEST(Vectors, StartAsZerosWithAWOfOne) {
    EXPECT_EQ(vec4(), vec4(0, 0, 0, 1));
    EXPECT_EQ(vec4u8(), vec4u8(0, 0, 0, 1));
    EXPECT_EQ(vec4i(), vec4i(0, 0, 0, 1));
    EXPECT_EQ(vec4d(), vec4d(0, 0, 0, 1));
    EXPECT_EQ(vec3(), vec3(0, 0, 0));
    EXPECT_EQ(vec4(vec3(1, 2, 3)), vec4(1, 2, 3, 1));
}

// Overload choice decides w: with a const left side, a sum, a scaling and a negation reset w to 1
// and a difference sets it to 0. With a modifiable left side w takes part like the other
// components, so 5 + 5 gives 10. Removing or adding a const on the left therefore changes results.
TEST(Vectors, TheWOfASumDependsOnWhetherTheLeftSideIsConst) {
    const vec4 a(1, 2, 3, 5), b(1, 1, 1, 5);
    vec4 modifiable = a;
    EXPECT_EQ(a + b, vec4(2, 3, 4, 1));
    EXPECT_EQ(modifiable + b, vec4(2, 3, 4, 10));
    EXPECT_EQ(a - b, vec4(0, 1, 2, 0));
    EXPECT_EQ(a * 2, vec4(2, 4, 6, 1));
    EXPECT_EQ(-a, vec4(-1, -2, -3, 1));
    modifiable *= 2;
    EXPECT_EQ(modifiable, vec4(2, 4, 6, 10));
    // The left operand is a modifiable temporary, so w is divided as well: 8 / 2 gives 4.
    EXPECT_EQ(vec4(2, 4, 6, 8) / vec4(2, 2, 2, 2), vec4(1, 2, 3, 4));
}

TEST(Vectors, DirectionsAndMeasuresIgnoreW) {
    vec4 direction;
    // The vector runs from the second argument to the first: (3, 4, 5) - (0, 0, 5) gives (3, 4,
    // 0), with w set to 0 to mark a direction. Its length is 5, so normalising divides by 5 and
    // gives 0.6 and 0.8.
    direction.make_vec(vec4(3, 4, 5, 1), vec4(0, 0, 5, 1));
    EXPECT_EQ(direction, vec4(3, 4, 0, 0));
    EXPECT_FLOAT_EQ(direction.length(), 5);
    EXPECT_FLOAT_EQ(direction.magnitude_squared(), 25);
    direction.normalize();
    EXPECT_THAT(direction, IsNear(vec4(0.6f, 0.8f, 0, 0)));
    // The product comes back with a w of 1 even though both inputs have 0, so a caller who needs a
    // direction must clear w.
    EXPECT_EQ(vec4(1, 0, 0, 0).cross(vec4(0, 1, 0, 0)), vec4(0, 0, 1, 1));

    // Normalising a vector of length 0 must leave it as it is; a plain division would fill it with
    // NaN.
    vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, vec3(0, 0, 0));
    vec2 flat(3, 4);
    EXPECT_FLOAT_EQ(flat.dot(vec2(1, 1)), 7);
    // The tolerance applies to x, y and z, and the w values 9 and 0 are not compared. The extra
    // 1e-6 is needed because 1.1f - 1 comes out slightly larger than 0.1f.
    EXPECT_TRUE(vec4(1, 2, 3, 9).is_equal(vec4(1.1f, 2, 3, 0), 0.1f + 1e-6f));
    EXPECT_FALSE(vec4(1, 2, 3, 9).is_equal(vec4(1.2f, 2, 3, 0), 0.1f));
}

TEST(Vectors, AnIndexPastTheEndGivesX) {
    vec2 two(1, 2);
    vec3 three(1, 2, 3);
    // Reading one past the last component falls back to x instead of failing, so an index that is
    // off by one shows up only as a wrong value.
    EXPECT_EQ(two[2], 1);
    EXPECT_EQ(three[3], 1);
    three[2] = 7;
    EXPECT_EQ(three.z, 7);
    EXPECT_EQ(vec4(1, 2, 3, 4)[3], 4);
}

TEST(Vectors, TurnCounterClockwiseSeenFromTheAxis) {
    vec4 v(1, 0, 0, 1);
    // Each turn changes v in place and the next starts from that result: x goes to y about Z, y to
    // z about X, and z back to x about Y. The w of 1 is kept throughout.
    v.rotate_z(90);
    EXPECT_THAT(v, IsNear(vec4(0, 1, 0, 1)));
    v.rotate_x(90);
    EXPECT_THAT(v, IsNear(vec4(0, 0, 1, 1)));
    v.rotate_y(90);
    EXPECT_THAT(v, IsNear(vec4(1, 0, 0, 1)));
    // Yaw is 0 along -Z and grows towards +X, so halfway between the two it is 45 degrees.
    EXPECT_FLOAT_EQ(vec4(0, 0, -1, 0).yaw(), 0);
    EXPECT_FLOAT_EQ(vec4(1, 0, -1, 0).yaw(), 45);
}

TEST(Vectors, AngleBetweenTwo) {
    struct Case {
        vec4 a, b;
        float degrees;
    };
    // The pairs cover opposite vectors, different lengths and w values, and a vector of length 0.
    // The last must give 0 degrees, where dividing by the product of the lengths would give NaN.
    for (const Case& c : {Case{{1, 0, 0, 1}, {-1, 0, 0, 1}, 180}, Case{{1, 0, 0, 1}, {2, 0, 0, 7}, 0},
                          Case{{0, 0, 0, 1}, {1, 0, 0, 1}, 0}, Case{{1, 0, 0, 1}, {0, 3, 0, 1}, 90},
                          Case{{1, 1, 0, 1}, {1, 0, 0, 1}, 45}})
        EXPECT_NEAR(c.a.angle_to(c.b), c.degrees, 1e-3) << c.a << " to " << c.b;
}

TEST(Vectors, ClampEachOfTheFourComponents) {
    vec4 colour(-1, 0.5f, 2, 3);
    // Unlike the measuring functions, clamp treats w as an ordinary component, so 3 becomes 1.
    // That suits colours, where w is the fourth channel.
    colour.clamp(0, 1);
    EXPECT_EQ(colour, vec4(0, 0.5f, 1, 1));
}

mat4 translation(float x, float y, float z) {
    mat4 m;
    m.init_translate(x, y, z);
    return m;
}

mat4 scale(float x, float y, float z) {
    mat4 m;
    m.init_scale(x, y, z);
    return m;
}

TEST(Matrices, ApplyTheRightHandFactorFirst) {
    const mat4 move = translation(1, 2, 3);
    const mat4 grow = scale(2, 2, 2);
    // Here the point is doubled to (2, 2, 2) and then moved to (3, 4, 5). With the factors swapped
    // it is moved to (2, 3, 4) first and then doubled to (4, 6, 8).
    EXPECT_THAT(move * grow * vec4(1, 1, 1, 1), IsNear(vec4(3, 4, 5, 1)));
    EXPECT_THAT(grow * move * vec4(1, 1, 1, 1), IsNear(vec4(4, 6, 8, 1)));
    EXPECT_EQ(move.concat(mat4()), move);

    mat4 in_place = move;
    // This checks the value that the compound assignment returns, and the next line checks what it
    // stored; either could be wrong alone.
    EXPECT_EQ(in_place *= grow, move.concat(grow));
    EXPECT_EQ(in_place, move.concat(grow));
    EXPECT_EQ(move.m[12], 1);
    EXPECT_EQ(move.m[14], 3);
}

TEST(Matrices, TurnAboutEachAxisCounterClockwise) {
    struct Case {
        // A pointer to member lets one loop run the three initialisers. Each case takes an axis to
        // the next one in the cycle: y to z, z to x, x to y.
        void (mat4::*turn)(float);
        vec4 from, to;
    };
    for (const Case& c : {Case{&mat4::init_rotate_x, {0, 1, 0, 1}, {0, 0, 1, 1}},
                          Case{&mat4::init_rotate_y, {0, 0, 1, 1}, {1, 0, 0, 1}},
                          Case{&mat4::init_rotate_z, {1, 0, 0, 1}, {0, 1, 0, 1}}}) {
        mat4 m;
        (m.*c.turn)(90);
        EXPECT_THAT(m * c.from, IsNear(c.to)) << c.from;
    }

    // The axis is given with length 2 on purpose and must be a modifiable variable, because the
    // call normalises it in place to (0, 0, 1).
    vec4 axis(0, 0, 2, 0);
    mat4 about_axis;
    about_axis.init_rotate_axis(90, axis);
    EXPECT_THAT(axis, IsNear(vec4(0, 0, 1, 0))) << "the caller's axis is normalised";
    EXPECT_THAT(about_axis * vec4(1, 0, 0, 1), IsNear(vec4(0, 1, 0, 1)));
}

TEST(Matrices, EulerAnglesTurnAboutYTheOtherWay) {
    mat4 euler, single;
    euler.init_euler_angles(30, 0, 0);
    single.init_rotate_x(30);
    EXPECT_THAT(euler, IsNear(single));
    euler.init_euler_angles(0, 0, 30);
    single.init_rotate_z(30);
    EXPECT_THAT(euler, IsNear(single));
    // The Y angle has the opposite sign to init_rotate_y, while X and Z agree with their
    // single-axis versions. Each angle is tried with the other two at 0, so the order in which
    // they combine is not fixed here.
    euler.init_euler_angles(0, 30, 0);
    single.init_rotate_y(-30);
    EXPECT_THAT(euler, IsNear(single));
}

TEST(Matrices, InvertOrBecomeTheIdentityWhenSingular) {
    mat4 turn;
    vec4 axis(1, 2, 3, 0);
    turn.init_rotate_axis(40, axis);
    // Mixing a move, a turn about a slanted axis and an uneven scale keeps the inverse from being
    // a mere transpose. Both products are checked against the identity.
    const mat4 m = translation(4, -2, 7) * turn * scale(2, 3, 0.5f);
    mat4 inverse = m;
    inverse.inverse();
    EXPECT_THAT(m * inverse, IsNear(mat4()));
    EXPECT_THAT(inverse * m, IsNear(mat4()));

    // A scale of 0 along y makes the determinant 0, so no inverse exists and the matrix is
    // replaced by the identity instead of being filled with infinities.
    mat4 flat = scale(1, 0, 1);
    flat.inverse();
    EXPECT_EQ(flat, mat4());

    mat4 diagonal = scale(2, 3, 4);
    // Each diagonal entry becomes the product of the other three, without division by the
    // determinant. For (2, 3, 4, 1) that is 3*4*1 = 12, 2*4*1 = 8, 2*3*1 = 6 and 2*3*4 = 24.
    diagonal.adjoint();
    EXPECT_THAT(diagonal, IsNear(mat4(12, 0, 0, 0, 0, 8, 0, 0, 0, 0, 6, 0, 0, 0, 0, 24)));

    mat4 transposed = m;
    transposed.transpose();
    EXPECT_EQ(transposed.m[3], m.m[12]);
    EXPECT_EQ(transposed.m[12], m.m[3]);
}

TEST(Projections, RightHandedPerspectiveWithAnInfiniteFarPlane) {
    mat4 p;
    // For a point at distance d straight ahead this matrix gives a depth of (d - 2) / d. That is
    // -1 at distance 1 and approaches 1 as d grows, so nothing is cut off at the far end.
    p.buildRHPerspectiveProjectionMatrix(90, 1, 1, -1, 0);
    EXPECT_THAT(p, IsNear(mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0)));

    // With the flag false, the 90 degrees set the x scale to 1 and the aspect of 2 multiplies the
    // y scale. Near 1 and far 3 give -(3 + 1) / (3 - 1) = -2 and -2*3*1 / (3 - 1) = -3.
    p.buildRHPerspectiveProjectionMatrix_v2(90, false, 2, 1, 3, 0);
    EXPECT_FLOAT_EQ(p.m[0], 1);
    EXPECT_FLOAT_EQ(p.m[5], 2);
    EXPECT_FLOAT_EQ(p.m[10], -2);
    EXPECT_FLOAT_EQ(p.m[14], -3);
}

// Depth in normalised device coordinates of a point straight ahead, at distance `z` along the view axis.
float depth_of(const mat4& projection, float z) {
    const vec4 clip = projection * vec4(0, 0, z, 1);
    return clip.z / clip.w;
}

TEST(Projections, LeftHandedPerspectiveKeepsWhatLiesBetweenNearAndFar) {
    mat4 p;
    p.buildLHPerspectiveProjectionMatrix(90, 2, 1, 10);
    EXPECT_NEAR(depth_of(p, 1), -1, 1e-5);
    EXPECT_NEAR(depth_of(p, 10), 1, 1e-5);
    EXPECT_GT(depth_of(p, 5), -1);
    EXPECT_LT(depth_of(p, 5), 1);
    // This element copies z into the clip w, so the perspective division is by +z. The
    // right-handed matrix holds -1 in the same place because it looks along -Z.
    EXPECT_EQ(p.m[11], 1);
    EXPECT_FLOAT_EQ(p.m[5], 1 / std::tan(pi / 8)) << "a quarter of the angle, as it always was";
    EXPECT_FLOAT_EQ(p.m[0], p.m[5] / 2);
}

TEST(Projections, OrthographicAndCameraMatrices) {
    mat4 p;
    p.buildRHOrthographicProjectionMatrix(-2, 2, -1, 1, 1, 3);
    // The right, top, far corner of the view volume must land on (1, 1, 1). The far distance 3 is
    // given as z = -3 because the view looks along -Z.
    EXPECT_THAT(p * vec4(2, 1, -3, 1), IsNear(vec4(1, 1, 1, 1)));
    mat4 lh;
    lh.buildLHOrthographicProjectionMatrix(-2, 2, -1, 1, 1, 3);
    EXPECT_EQ(lh, p);

    mat4 view;
    // The arguments are the eye, the target and the up direction. The eye stands 5 units from the
    // target, so the origin ends up at z = -5, and a point one unit to the right of the eye at (1,
    // 0, 0).
    view.buildRHUVNCameraMatrix(vec4(0, 0, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    EXPECT_THAT(view * vec4(0, 0, 0, 1), IsNear(vec4(0, 0, -5, 1))) << "the target lies ahead, on -Z";
    EXPECT_THAT(view * vec4(1, 0, 5, 1), IsNear(vec4(1, 0, 0, 1)));
    view.buildLHUVNCameraMatrix(vec4(0, 0, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    EXPECT_THAT(view * vec4(0, 0, 0, 1), IsNear(vec4(0, 0, 5, 1))) << "and on +Z when left-handed";
}

quat about(float degrees, float x, float y, float z) {
    quat q;
    q.from_axis_angle(degrees, x, y, z);
    return q;
}

TEST(Quaternions, AndMatricesTurnAlike) {
    // Half turns about each axis are the hard cases: w is 0 there, so a conversion from a matrix
    // that divides by w would break down.
    for (const quat& q : {about(0, 1, 0, 0), about(90, 0, 0, 1), about(180, 1, 0, 0), about(180, 0, 1, 0),
                          about(180, 0, 0, 1), about(120, 1, 1, 1), about(-75, 0.3f, -0.5f, 0.8f)}) {
        mat4 m = translation(7, 8, 9);
        // Only the rotation part is overwritten. The earlier translation stays and has to be
        // subtracted below before the matrix result can be compared with the quaternion's.
        m.from_quat(q);
        EXPECT_THAT(m * vec4(0, 0, 0, 1), IsNear(vec4(7, 8, 9, 1))) << "the translation stays";
        const vec4 v(1, 2, 3, 1);
        EXPECT_THAT(q * v, IsNear(m * v - vec4(7, 8, 9, 0))) << q;
        const vec3 turned = q * vec3(1, 2, 3);
        EXPECT_THAT(turned, IsNear(vec3((m * v).get_vec3() - vec3(7, 8, 9)))) << q;

        quat back;
        m.to_quat(back);
        // A quaternion and its negation describe the same rotation, and the way back from a matrix
        // may give either, so the components are not compared directly.
        EXPECT_THAT(back, IsSameRotation(q)) << q;
    }
}

TEST(Quaternions, MultiplyingInPlaceStoresTheProduct) {
    const quat a = about(30, 0, 0, 1);
    const quat b = about(60, 0, 0, 1);
    quat product = a;
    const quat returned = product *= b;
    // The angles about a shared axis add up, 30 + 60 = 90. Such turns can be swapped freely, so
    // this test does not fix the order of the factors.
    EXPECT_THAT(product, IsNear(about(90, 0, 0, 1)));
    EXPECT_THAT(returned, IsNear(product));
    EXPECT_THAT(a * b, IsNear(product));
}

TEST(Quaternions, EulerAnglesInDegreesAndOutInRadians) {
    quat q;
    q.from_euler(0, 90, 0);
    EXPECT_THAT(q * vec4(1, 0, 0, 1), IsNear(vec4(0, 0, -1, 1)));
    // The outputs start at -1 so that one left unwritten fails the checks. Each of them is
    // optional, as the call with three null pointers below shows.
    float x = -1, y = -1, z = -1;
    about(30, 1, 0, 0).to_euler(&x, &y, &z);
    EXPECT_NEAR(x, pi / 6, 1e-5);
    EXPECT_NEAR(y, 0, 1e-5);
    about(30, 1, 0, 0).to_euler(nullptr, nullptr, nullptr);
}

TEST(Quaternions, AQuarterTurnThatRoundsPastOneStillGivesAnAngle) {
    // The next float above the root of one half makes 2*w*y slightly larger than 1. The arc sine
    // of that is NaN unless the value is limited first; the assertion makes sure that the input
    // really reaches this case.
    const float just_above_half_root = std::nextafter(0.70710678f, 1.0f);
    const quat q(0, just_above_half_root, 0, just_above_half_root);
    ASSERT_GT(2 * (q.w * q.y - q.x * q.z), 1) << "the sine that rounding took past 1";
    float y = 0;
    q.to_euler(nullptr, &y, nullptr);
    EXPECT_FLOAT_EQ(y, pi / 2);
}

TEST(Quaternions, FromOneVectorToAnother) {
    quat q;
    q.from_vector_rotation(vec4(1, 0, 0, 0), vec4(1, 0, 0, 0));
    EXPECT_THAT(q, IsNear(quat(), 0));
    // The opposite vector has no unique turning axis, since the cross product is zero and every
    // perpendicular axis would do. The test therefore checks where the vector lands and not which
    // quaternion was chosen.
    for (const vec4& to : {vec4(0, 1, 0, 0), vec4(0, 0.6f, 0.8f, 0), vec4(-1, 0, 0, 0)}) {
        q.from_vector_rotation(vec4(1, 0, 0, 0), to);
        EXPECT_THAT(q * vec4(1, 0, 0, 0), IsNearXyz(to.x, to.y, to.z)) << to;
    }

    quat zero(0, 0, 0, 0);
    zero.normalize();
    EXPECT_THAT(zero, IsNear(quat(0, 0, 0, 0), 0));
    quat conjugated = about(90, 0, 0, 1);
    // For a unit quaternion the conjugate is the inverse turn, so y goes back to x.
    conjugated.conjugate();
    EXPECT_THAT(conjugated * vec4(0, 1, 0, 1), IsNear(vec4(1, 0, 0, 1)));
}

TEST(MathHelpers, PowersOfTwoAndAlignment) {
    // The result is strictly greater than the input: 16 gives 32 and not 16, and 0 gives 1.
    for (const auto& [value, next] : {std::pair<u32, u32>{0, 1}, {1, 2}, {16, 32}, {17, 32}, {1000, 1024}})
        EXPECT_EQ(Math::next_power_of_two(value), next) << value;
    // Zero needs its own check, because the usual test value & (value - 1) is 0 for it as well.
    for (const auto& [value, power] : {std::pair<u32, bool>{0, false}, {1, true}, {64, true}, {96, false}})
        EXPECT_EQ(Math::is_power_of_two(value), power) << value;
    // The second argument is the alignment minus one, used as a mask. For 17 that means (17 + 15)
    // with the low four bits cleared, which is 32.
    for (const auto& [size, aligned] : {std::pair{10, 16}, {16, 16}, {0, 0}, {17, 32}})
        EXPECT_EQ(Math::get_aligned_size(size, 15), aligned) << size;
    EXPECT_FLOAT_EQ(Math::lerp(2, 4, 0.25f), 2.5f);
    EXPECT_EQ(Math::mini(size_t{3}, size_t{2}), 2u);
    EXPECT_EQ(Math::maxi(-3, 2), 2);
}

TEST(MathHelpers, RandomNumbersStayBelowTheirLimitAndRepeatFromASeed) {
    Math::srnd(7);
    const float first = Math::rnd(1);
    float highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float value = Math::rnd(1);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 1);
        highest = std::max(highest, value);
        const float ranged = Math::rnd(-2, 3);
        ASSERT_GE(ranged, -2);
        ASSERT_LT(ranged, 3);
    }
    // The lower limit can occur and the upper one cannot, but the values must still come close to
    // it. A generator with too small a range would pass the loop and fail here.
    EXPECT_GT(highest, 0.999f);
    Math::srnd(7);
    EXPECT_EQ(Math::rnd(1), first);
}

// The triangle lies in the plane z = 0 and t is a signed distance along the direction. Turning the
// direction round therefore still hits, with -5 in place of 5, so callers who want hits ahead must
// check the sign.
TEST(RayTests, MeetTrianglesOnEitherSideOfTheOrigin) {
    const vec4 c0(0, 0, 0, 1), c1(1, 0, 0, 1), c2(0, 1, 0, 1);
    float t = 0;
    EXPECT_TRUE(Math::ray_triangle_intersection(vec4(0.25f, 0.25f, -5, 1), vec4(0, 0, 1, 0), c0, c1, c2, &t));
    EXPECT_FLOAT_EQ(t, 5);
    EXPECT_TRUE(
        Math::ray_triangle_intersection(vec4(0.25f, 0.25f, -5, 1), vec4(0, 0, -1, 0), c0, c1, c2, &t));
    EXPECT_FLOAT_EQ(t, -5);
    // At (0.75, 0.75) the coordinates add up to 1.5, beyond the slanted edge where the sum is 1.
    // The value left by the previous call was -5, so finding 5 proves that a miss writes t as
    // well.
    EXPECT_FALSE(
        Math::ray_triangle_intersection(vec4(0.75f, 0.75f, -5, 1), vec4(0, 0, 1, 0), c0, c1, c2, &t));
    EXPECT_FLOAT_EQ(t, 5) << "written on a miss too";
    EXPECT_FALSE(Math::ray_triangle_intersection(vec4(0, 0, -5, 1), vec4(1, 0, 0, 0), c0, c1, c2))
        << "parallel to the plane";
}

TEST(RayTests, MeetSpheresAtTheNearerPoint) {
    const vec4 origin(0, 0, -5, 1), ahead(0, 0, 1, 0), centre(0, 0, 0, 1);
    float t = 0;
    // The w of 7 is a marker: only x, y and z of the hit are written. The ray starts 5 units from
    // the centre and the radius is 1, so it enters at t = 4, where z is -1.
    vec4 hit(9, 9, 9, 7);
    EXPECT_TRUE(Math::ray_sphere_intersection(origin, ahead, centre, 1, &t, &hit));
    EXPECT_FLOAT_EQ(t, 4);
    EXPECT_EQ(hit, vec4(0, 0, -1, 7));
    hit = vec4(9, 9, 9, 7);
    EXPECT_TRUE(Math::ray_sphere_intersection(origin, ahead, centre, 1, nullptr, &hit));
    EXPECT_EQ(hit, vec4(0, 0, -1, 7));
    EXPECT_TRUE(Math::check_ray_sphere_intersection(origin, vec4(0, 0, -1, 0), centre, 1)) << "behind too";
    EXPECT_FALSE(Math::check_ray_sphere_intersection(origin, vec4(0, 1, 0, 0), centre, 1));
    EXPECT_FALSE(Math::check_ray_sphere_intersection(origin, vec4(0, 0, 0, 0), centre, 1))
        << "a direction of nothing meets nothing";
}

TEST(RayTests, MeetBoxesAheadOrAroundTheOrigin) {
    const vec4 low(-1, -1, -1, 1), high(1, 1, 1, 1);
    struct Case {
        vec4 origin, direction;
        bool meets;
    };
    // Unlike the sphere and triangle tests, a box behind the origin does not count, while an
    // origin inside it does. Several directions have components of 0, which a division per axis
    // must cope with.
    for (const Case& c : {Case{{0, 0, -5, 1}, {0, 0, 1, 0}, true}, Case{{0, 0, -5, 1}, {0, 0, -1, 0}, false},
                          Case{{0, 0, 0, 1}, {1, 0, 0, 0}, true}, Case{{0, 3, -5, 1}, {0, 0, 1, 0}, false},
                          Case{{-5, -5, -5, 1}, {1, 1, 1, 0}, true}})
        EXPECT_EQ(Math::check_ray_aabb_intersection(c.origin, c.direction, low, high), c.meets)
            << c.origin << " along " << c.direction;
}

TEST(RayTests, DistanceFromAPointToALine) {
    // The line runs along X through the origin, so the 5 in x does not matter and the distance is
    // the root of 9 + 16.
    EXPECT_FLOAT_EQ(Math::distance_point_line(vec4(0, 0, 0, 1), vec4(1, 0, 0, 0), vec4(5, 3, 4, 1)), 5);
}

} // namespace
} // namespace omrin::test
