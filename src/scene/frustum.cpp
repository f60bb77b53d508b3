#include <omrin/scene/frustum.h>

#include <algorithm>
#include <cmath>

namespace omrin {
namespace {

vec4 row_of(const mat4& matrix, size_t row) {
    return {matrix.m[row], matrix.m[4 + row], matrix.m[8 + row], matrix.m[12 + row]};
}

// The plane on which the clip coordinate `axis` equals `side` times w.
vec4 clip_plane(const mat4& clip, size_t axis, float side) {
    vec4 edge = row_of(clip, axis);
    edge *= side;
    vec4 plane = row_of(clip, 3);
    plane -= edge;

    // A far plane at infinity has no normal, and lets everything pass.
    const float length = plane.length();
    if (length == 0) return {0, 0, 0, 0};
    return plane / vec4(length, length, length, length);
}

// Whether a shape around `center`, which extends `reach(plane)` along a plane's normal, is outside no plane.
template <class Reach>
bool is_visible(const vec4 (&planes)[6], bool skip_far, const vec4& center, Reach reach) {
    return std::none_of(planes, planes + (skip_far ? 5 : 6),
                        [&](const vec4& plane) { return plane.dot(center) + plane.w < -reach(plane); });
}

} // namespace

Frustum::Frustum() {
    for (vec4& plane : planes_) plane.set(0, 0, 0, 0);
}

void Frustum::update(const mat4* projection, const mat4* view) {
    if (!projection || !view) return;

    const mat4 clip = *projection * *view;
    planes_[0] = clip_plane(clip, 0, 1);
    planes_[1] = clip_plane(clip, 0, -1);
    planes_[2] = clip_plane(clip, 1, -1);
    planes_[3] = clip_plane(clip, 1, 1);
    planes_[4] = clip_plane(clip, 2, -1);
    planes_[5] = clip_plane(clip, 2, 1);
}

bool Frustum::check_point(float x, float y, float z, bool skip_far) const {
    return check_point(vec3(x, y, z), skip_far);
}

bool Frustum::check_point(const vec3& point, bool skip_far) const {
    return check_sphere(point, 0, skip_far);
}

bool Frustum::check_sphere(const vec4& center, float radius, bool skip_far) const {
    return is_visible(planes_, skip_far, center, [radius](const vec4&) { return radius; });
}

bool Frustum::check_sphere(const BoundingVolume& volume, bool skip_far) const {
    return check_sphere(volume.get_global_sphere_center(), volume.get_global_sphere_radius(), skip_far);
}

bool Frustum::check_axis_aligned_box(const BoundingVolume& volume, bool skip_far) const {
    // All eight corners are outside a plane exactly when the one farthest along its normal is.
    const vec4 half = volume.get_global_box_size() * 0.5f;
    return is_visible(planes_, skip_far, volume.get_global_sphere_center(), [&half](const vec4& plane) {
        return std::abs(plane.x * half.x) + std::abs(plane.y * half.y) + std::abs(plane.z * half.z);
    });
}

} // namespace omrin
