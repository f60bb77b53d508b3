/// \file
/// A box and a sphere around an object, in its own coordinates and in the world's.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/vector.h>

namespace omrin {

/// An axis-aligned box and a sphere in local coordinates, with their transformed ("global") counterparts.
///
/// An empty box has its minimum at 1e30 and its maximum at -1e30. The spheres are estimates and need not
/// contain the box: see use_inscribed_sphere() and update().
class OMRIN_API BoundingVolume {
public:
    /// Both boxes empty, both spheres of radius 0 at the origin.
    BoundingVolume();

    /// \name Inscribed sphere
    /// A radius taken from a box is its half diagonal, divided by 1.732 while this is on (the default).
    ///@{
    void use_inscribed_sphere(bool on);
    bool is_inscribed_sphere() const;
    ///@}

    /// \name Local volume
    ///@{
    /// Also sets the sphere's centre and radius from the box.
    void set_box(const vec4& box_min, const vec4& box_max);

    /// The centre is also the point that update() builds the box around.
    void set_sphere(const vec4& center, float radius);

    /// Grows the box to hold the other's and moves the centre; the radius stays. Logs one info line.
    void merge(const BoundingVolume& other);

    void reset_locals();
    const vec4& get_box_min() const;
    const vec4& get_box_max() const;
    const vec4& get_box_size() const;
    const vec4& get_sphere_center() const;
    float get_sphere_radius() const;
    ///@}

    /// \name Global volume
    ///@{
    /// Makes it the box around the transformed local box. The radius is half that box's longest side.
    void update(const mat4& transform);

    /// Grows the box to hold this one, and takes centre and radius from the result.
    void update_globals(const vec4& box_min, const vec4& box_max);

    void reset_globals();
    const vec4& get_global_box_size() const;
    const vec4& get_global_sphere_center() const;
    float get_global_sphere_radius() const;
    ///@}

    /// Writes x, y and z of a box's eight corners, with the signs `--- -+- ++- +-- +++ -++ --+ +-+`.
    /// Null is ignored.
    static void _update_corners(vec4* corners, const vec4& center, const vec4& size);

private:
    friend class Object;

    struct Extent {
        vec4 box_min{1e30f, 1e30f, 1e30f, 1};
        vec4 box_max{-1e30f, -1e30f, -1e30f, 1};
        vec4 box_size;
        vec4 center;
        float radius = 0;

        void grow(const vec4& low, const vec4& high);
        void fit_size_and_center();
    };

    float radius_of(const vec4& box_size) const;

    bool inscribed_sphere_ = true;
    bool update_from_geometry_ = true;
    Extent local_;
    Extent global_;
};

} // namespace omrin
