/// \file
/// The six planes of a view volume, for culling.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/vector.h>
#include <omrin/scene/bounding_volume.h>

namespace omrin {

/// The volume that a projection and a view make visible. Until the first update() every test passes.
class OMRIN_API Frustum {
public:
    Frustum();

    /// Takes the planes, in world coordinates, from the two matrices. Does nothing when either is null.
    void update(const mat4* projection, const mat4* view);

    /// \name Visibility tests
    /// False when the shape lies wholly outside one plane; what straddles a plane counts as visible.
    /// `skip_far` leaves the far plane out. Of a BoundingVolume, the global part is tested.
    ///@{
    bool check_point(float x, float y, float z, bool skip_far = false) const;
    bool check_point(const vec3& point, bool skip_far = false) const;
    bool check_sphere(const vec4& center, float radius, bool skip_far = false) const;
    bool check_sphere(const BoundingVolume& volume, bool skip_far = false) const;
    bool check_axis_aligned_box(const BoundingVolume& volume, bool skip_far = false) const;
    ///@}

private:
    // Right, left, bottom, top, near, far. Each is (a, b, c, d), its unit normal pointing inwards.
    vec4 planes_[6];
};

} // namespace omrin
