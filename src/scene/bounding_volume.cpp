/*
 * Keeps a box and a sphere in two extents, a local one and a global one. set_box, set_sphere and
 * merge shape the local extent, update carries it through a transform into the global one, and
 * update_globals widens the global box directly. The getters return stored values, so the global
 * ones lag behind a local change until update runs.
 */
#include <omrin/scene/bounding_volume.h>

#include <omrin/core/log.h>

#include <algorithm>

namespace omrin {
namespace {

constexpr size_t num_corners = 8;

// The square root of 3, to four figures: what a cube's half diagonal is to the radius of the sphere inside
// it.
constexpr float cube_diagonal_ratio = 1.732f;

} // namespace

void BoundingVolume::Extent::grow(const vec4& low, const vec4& high) {
    // Only x, y and z take part; w keeps the extent's own value.
    box_min.set(std::min(box_min.x, low.x), std::min(box_min.y, low.y), std::min(box_min.z, low.z),
                box_min.w);
    box_max.set(std::max(box_max.x, high.x), std::max(box_max.y, high.y), std::max(box_max.z, high.z),
                box_max.w);
}

void BoundingVolume::Extent::fit_size_and_center() {
    box_size = box_max.get_vec3() - box_min.get_vec3();
    // Needs the size worked out just above: a box from (0, 0, 0) to (4, 2, 2) has size (4, 2, 2)
    // and center (2, 1, 1).
    center = box_min.get_vec3() + box_size.get_vec3() * 0.5f;
}

BoundingVolume::BoundingVolume() = default;

void BoundingVolume::use_inscribed_sphere(bool on) {
    inscribed_sphere_ = on;
}
bool BoundingVolume::is_inscribed_sphere() const {
    return inscribed_sphere_;
}

float BoundingVolume::radius_of(const vec4& box_size) const {
    const float half_diagonal = box_size.length() * 0.5f;
    // For a cube of side 2 the half diagonal is about 1.732, the sphere through the corners.
    // Divided by the ratio it becomes 1, the sphere that touches the faces.
    return inscribed_sphere_ ? half_diagonal / cube_diagonal_ratio : half_diagonal;
}

void BoundingVolume::set_box(const vec4& box_min, const vec4& box_max) {
    local_.box_min = box_min;
    local_.box_max = box_max;
    local_.fit_size_and_center();
    local_.radius = radius_of(local_.box_size);
}

void BoundingVolume::set_sphere(const vec4& center, float radius) {
    local_.center = center;
    local_.radius = radius;
}

void BoundingVolume::merge(const BoundingVolume& other) {
    local_.grow(other.local_.box_min, other.local_.box_max);
    local_.fit_size_and_center();

    const vec4& size = local_.box_size;
    const vec4& center = local_.center;
    LogMgr::get().tracef(
        "BoundingVolume::merge() - box size:<%.2f;%.2f;%.2f> - sphere center:<%.2f;%.2f;%.2f>", size.x,
        size.y, size.z, center.x, center.y, center.z);
}

void BoundingVolume::reset_locals() {
    local_ = Extent();
}
const vec4& BoundingVolume::get_box_min() const {
    return local_.box_min;
}
const vec4& BoundingVolume::get_box_max() const {
    return local_.box_max;
}
const vec4& BoundingVolume::get_box_size() const {
    return local_.box_size;
}
const vec4& BoundingVolume::get_sphere_center() const {
    return local_.center;
}
float BoundingVolume::get_sphere_radius() const {
    return local_.radius;
}

void BoundingVolume::update(const mat4& transform) {
    vec4 corners[num_corners];
    _update_corners(corners, local_.center, local_.box_size);

    // Starts from a placed corner and not from the previous box, which could otherwise only grow
    // from one update to the next.
    global_.box_min = global_.box_max = (transform * corners[0]).get_vec3();
    for (const vec4& corner : corners) {
        // All eight corners are needed because a rotation can make any of them the outermost: a
        // cube of side 2 turned by 45 degrees about z spans about 2.83 in x and y.
        const vec4 placed = transform * corner;
        global_.grow(placed, placed);
    }
    global_.box_size = global_.box_max.get_vec3() - global_.box_min.get_vec3();
    global_.center = transform * local_.center;
    global_.radius = std::max({global_.box_size.x, global_.box_size.y, global_.box_size.z}) * 0.5f;
}

void BoundingVolume::update_globals(const vec4& box_min, const vec4& box_max) {
    // Adds to what the global box already holds, so calls accumulate until reset_globals.
    global_.grow(box_min, box_max);
    global_.fit_size_and_center();
    global_.radius = radius_of(global_.box_size);
}

void BoundingVolume::reset_globals() {
    global_ = Extent();
}
const vec4& BoundingVolume::get_global_box_size() const {
    return global_.box_size;
}
const vec4& BoundingVolume::get_global_sphere_center() const {
    return global_.center;
}
float BoundingVolume::get_global_sphere_radius() const {
    return global_.radius;
}

void BoundingVolume::_update_corners(vec4* corners, const vec4& center, const vec4& size) {
    if (!corners) return;

    constexpr vec3 signs[num_corners] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {1, -1, -1},
                                         {1, 1, 1},    {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1}};
    const vec3 middle = center.get_vec3();
    const vec3 half_size = size.get_vec3() * 0.5f;
    for (size_t i = 0; i < num_corners; ++i) {
        // With center (2, 1, 1) and size (4, 2, 2), the signs (-1, 1, -1) give the corner (0, 2,
        // 0).
        const vec3 corner = middle + signs[i] * half_size;
        corners[i].set(corner.x, corner.y, corner.z, corners[i].w);
    }
}

} // namespace omrin
