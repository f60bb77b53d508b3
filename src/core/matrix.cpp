/*
 * Fills 4x4 float matrices with rotations, projections and camera views, and reads axes or a
 * quaternion back out of them. Elements are addressed as m[4 * column + row], so the first four
 * floats are where the X axis lands. The public methods take angles in degrees and pass them
 * through the small builders below or from_axes. Where such a result is assigned to the matrix,
 * nothing it held before survives, translation included.
 */
#include <omrin/core/matrix.h>

#include <type_traits>

namespace omrin {

// Matrices go to the GPU byte for byte.
static_assert(sizeof(mat4) == 16 * sizeof(float) && std::is_trivially_copyable_v<mat4>);

namespace {

struct Angle {
    explicit Angle(float degrees)
        : sine(std::sin(to_radians(degrees))), cosine(std::cos(to_radians(degrees))) {}

    // Callers unpack an Angle by position, so the sine has to stay first.
    float sine;
    float cosine;
};

/// The turn that takes one coordinate axis towards another.
mat4 plane_rotation(size_t from, size_t towards, float degrees) {
    const auto [sine, cosine] = Angle(degrees);
    // Only four elements are written below, so the rest rely on a default mat4 being the identity.
    mat4 result;
    result.m[4 * from + from] = cosine;
    result.m[4 * from + towards] = sine;
    result.m[4 * towards + from] = -sine;
    result.m[4 * towards + towards] = cosine;
    return result;
}

/// What a perspective multiplies by to make a field of view fill the range -1 to 1.
float zoom_of(float fov) {
    // 90 degrees gives 1 / tan(45) = 1, and a narrower field gives a larger zoom.
    return 1 / std::tan(to_radians(fov) * 0.5f);
}

/// A right-handed perspective.
mat4 perspective(float zoom_x, float zoom_y, float z_near, float z_far) {
    mat4 result;
    result.set_scale(zoom_x, zoom_y, -(z_near + z_far) / (z_far - z_near));
    // Makes w equal to -z, so that the divide takes near to -1 and far to 1. With near 1 and far
    // 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    result.m[11] = -1;
    result.m[14] = -2 * z_near * z_far / (z_far - z_near);
    result.m[15] = 0;
    return result;
}

/// Likewise, taking a `z_far` of -1 for infinity.
mat4 perspective(float zoom_x, float zoom_y, float z_near, float z_far, float epsilon) {
    mat4 result = perspective(zoom_x, zoom_y, z_near, z_far);
    if (z_far == -1) {
        // With epsilon 0 these are the limits of the finite terms as z_far grows. Near still lands
        // on -1 whatever epsilon is, while depth far away tends to 1 - epsilon.
        result.m[10] = epsilon - 1;
        result.m[14] = (epsilon - 2) * z_near;
    }
    return result;
}

/// The view from `eye` whose Z axis lies along `n`.
mat4 view(const vec4& eye, vec4 n, const vec4& up) {
    n.normalize();
    vec4 u = up.cross(n);
    u.normalize();
    const vec4 v = n.cross(u);

    mat4 result;
    result.from_axes(u, v, n);
    // Turns the axes from columns into rows, which inverts a pure rotation. The translation has to
    // follow, or the transpose would move it into the bottom row.
    result.transpose();
    result.set_translate(-u.dot(eye), -v.dot(eye), -n.dot(eye));
    return result;
}

} // namespace

void mat4::init_rotate_x(float degrees) {
    *this = plane_rotation(1, 2, degrees);
}

void mat4::init_rotate_y(float degrees) {
    *this = plane_rotation(2, 0, degrees);
}

void mat4::init_rotate_z(float degrees) {
    *this = plane_rotation(0, 1, degrees);
}

void mat4::init_rotate_axis(float degrees, vec4& axis) {
    // This changes the caller's vector as well. The formula below holds for a unit axis only.
    axis.normalize();
    const auto [x, y, z] = axis.get_vec3();
    const auto [s, c] = Angle(degrees);
    const float t = 1 - c;
    from_axes(vec3(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
              vec3(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
              vec3(t * x * z + s * y, t * y * z - s * x, t * z * z + c));
}

// On a column vector the turn about Y acts first, then X, then Z. The Y angle runs from X towards
// Z, opposite to init_rotate_y.
void mat4::init_euler_angles(float about_x, float about_y, float about_z) {
    const auto [sx, cx] = Angle(about_x);
    const auto [sy, cy] = Angle(about_y);
    const auto [sz, cz] = Angle(about_z);
    const vec3 x_axis(cz * cy + sx * sy * sz, cy * sz - sx * sy * cz, cx * sy);
    const vec3 y_axis(-cx * sz, cx * cz, sx);
    const vec3 z_axis(sx * cy * sz - sy * cz, -sy * sz - sx * cy * cz, cx * cy);
    from_axes(x_axis, y_axis, z_axis);
}

void mat4::to_axes(vec4& x_axis, vec4& y_axis, vec4& z_axis) const {
    x_axis.set(m[0], m[1], m[2], x_axis.w);
    y_axis.set(m[4], m[5], m[6], y_axis.w);
    z_axis.set(m[8], m[9], m[10], z_axis.w);
}

void mat4::from_axes(const vec4& x_axis, const vec4& y_axis, const vec4& z_axis) {
    // clang-format off
    *this = mat4(x_axis.x, x_axis.y, x_axis.z, 0,
                 y_axis.x, y_axis.y, y_axis.z, 0,
                 z_axis.x, z_axis.y, z_axis.z, 0,
                 0,        0,        0,        1);
    // clang-format on
}

void mat4::to_quat(quat& q) const {
    const float trace = m[0] + m[5] + m[10];
    if (trace > 0) {
        // For a rotation the root is 2w. A quarter turn about Z has trace 1, so w is sqrt(2) / 2,
        // and z is 2 * 0.5 / sqrt(2), the same.
        const float root = std::sqrt(trace + 1);
        const float scale = 0.5f / root;
        q.set((m[6] - m[9]) * scale, (m[8] - m[2]) * scale, (m[1] - m[4]) * scale, root / 2);
        return;
    }

    // w is small, and dividing by it would lose precision: start from the largest of x, y and z.
    size_t i = m[5] > m[0] ? 1 : 0;
    if (m[10] > m[5 * i]) i = 2;
    const size_t j = (i + 1) % 3;
    const size_t k = (j + 1) % 3;

    const float root = std::sqrt(m[5 * i] - (m[5 * k] + m[5 * j]) + 1);
    const float scale = root == 0 ? 0 : 0.5f / root;
    vec3 axis;
    axis[i] = root / 2;
    axis[j] = (m[4 * j + i] + m[4 * i + j]) * scale;
    axis[k] = (m[4 * k + i] + m[4 * i + k]) * scale;
    q.set(axis.x, axis.y, axis.z, (m[4 * j + k] - m[4 * k + j]) * scale);
}

void mat4::buildRHPerspectiveProjectionMatrix(float fov, float aspect, float z_near, float z_far,
                                              float epsilon) {
    buildRHPerspectiveProjectionMatrix_v2(fov, true, aspect, z_near, z_far, epsilon);
}

void mat4::buildRHPerspectiveProjectionMatrix_v2(float fov, bool aspect_on_x, float aspect, float z_near,
                                                 float z_far, float epsilon) {
    // The field of view is vertical when the aspect is applied to x, otherwise horizontal. At 90
    // degrees and aspect 2 the zooms are 0.5 and 1, or 1 and 2.
    const float zoom = zoom_of(fov);
    *this = aspect_on_x ? perspective(zoom / aspect, zoom, z_near, z_far, epsilon)
                        : perspective(zoom, zoom * aspect, z_near, z_far, epsilon);
}

void mat4::buildRHTwoFovPerspectiveProjectionMatrix(float fov_x, float fov_y, float, float z_near,
                                                    float z_far, float epsilon) {
    *this = perspective(zoom_of(fov_x), zoom_of(fov_y), z_near, z_far, epsilon);
}

void mat4::buildLHPerspectiveProjectionMatrix(float fov, float aspect, float z_near, float z_far) {
    const float zoom = zoom_of(fov * 0.5f);
    *this = perspective(zoom / aspect, zoom, z_near, z_far);
    m[10] = -m[10];
    m[11] = 1;
}

void mat4::buildRHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float z_near,
                                               float z_far) {
    const vec3 size(right - left, top - bottom, z_far - z_near);
    // Left, bottom and near go to -1, their opposites to 1. From 0 to 800, x is scaled by 2 / 800
    // and moved by -1. No extent may be zero.
    init_scale(2 / size.x, 2 / size.y, -2 / size.z);
    set_translate(-(right + left) / size.x, -(top + bottom) / size.y, -(z_far + z_near) / size.z);
}

void mat4::buildRHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up) {
    *this = view(eye, eye - target, up);
}

void mat4::buildLHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up) {
    *this = view(eye, target - eye, up);
}

} // namespace omrin
