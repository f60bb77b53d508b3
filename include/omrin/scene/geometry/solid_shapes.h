/// \file
/// The solid ready-made meshes: box, cylinder, sphere, torus and torus knot.
#pragma once

#include <omrin/scene/geometry/procedural_mesh.h>

namespace omrin {

class ShapeWriter;

/// A box centred on the origin, at first 2 long and 2 segments each way. No two triangles share a vertex,
/// and each side shows the whole texture.
class OMRIN_API MeshBox : public ProceduralMesh {
public:
    MeshBox();
    explicit MeshBox(VERTEX_FORMAT format);

    /// Sizes and segment counts along X, Y and Z. Counts below 1 build as 1.
    bool set_build_params(float width, float height, float depth, int wsegs, int hsegs, int dsegs);

    bool build(Node* node = nullptr) override;

private:
    bool _build_box();
    void _build_vertices_list(ShapeWriter& writer) const;

    float size_[3] = {2, 2, 2};
    u32 segments_[3] = {2, 2, 2};
};

/// A tube without caps around the Z axis, at first of radius 5 and height 10 in 20 by 20 cells, with quad
/// edges.
class OMRIN_API MeshCylinder : public ProceduralMesh {
public:
    MeshCylinder();
    explicit MeshCylinder(VERTEX_FORMAT format);

    /// At least 3 stacks and 3 slices are built. A negative radius builds as 1, a negative height as 0.
    bool set_build_params(float radius, float height, int stacks, int slices);

    bool build(Node* node = nullptr) override;

private:
    bool _build_cylinder();

    float radius_ = 5;
    float height_ = 10;
    int stacks_ = 20;
    int slices_ = 20;
};

/// A sphere with its poles on the Z axis, at first of radius 4 in 20 by 20 cells, with quad edges.
class OMRIN_API MeshSphere : public ProceduralMesh {
public:
    MeshSphere();
    explicit MeshSphere(VERTEX_FORMAT format);

    /// At least 3 slices around the axis and 2 stacks from pole to pole are built.
    bool set_build_params(float radius, int slices, int stacks);

    /// \name The parameters as they were given
    ///@{
    float get_radius() const { return radius_; }
    int get_slices() const { return slices_; }
    int get_stacks() const { return stacks_; }
    ///@}

protected:
    bool _build() override;

private:
    bool _build_sphere();

    float radius_ = 4;
    int slices_ = 20;
    int stacks_ = 20;
};

/// A torus around the Y axis, at first of radii 5 and 2 in 20 slices, with quad edges. The texture goes
/// round it twice.
class OMRIN_API MeshTorus : public ProceduralMesh {
public:
    MeshTorus();
    explicit MeshTorus(VERTEX_FORMAT format);

    /// `radius` reaches the outside of the tube, not its middle. `slices` cuts both the ring and the tube;
    /// below 1 the torus does not build.
    bool set_build_params(float radius, float tube_radius, int slices);

    /// \name The parameters as they were given
    ///@{
    float get_radius() const { return radius_; }
    float get_tube_radius() const { return tube_radius_; }
    int get_slices() const { return slices_; }
    ///@}

protected:
    bool _build() override;

private:
    bool _build_torus();

    float radius_ = 5;
    float tube_radius_ = 2;
    int slices_ = 20;
};

/// A rippled tube swept along a (p, q) torus knot, at first the (2, 5) knot.
///
/// It is one triangle strip over raw indices, so it has no faces to edit. Its vertices stay black.
class OMRIN_API MeshPQTorus : public ProceduralMesh {
public:
    MeshPQTorus();
    explicit MeshPQTorus(VERTEX_FORMAT format);

    /// \param knot_segments    Steps along the knot (256 at first). Below 1 the knot does not build.
    /// \param tube_segments    Steps around the tube (16). Below 1 the knot does not build.
    /// \param knot_scale       Mean distance of the curve from the Y axis (about 1.6).
    /// \param tube_radius      Mean radius of the tube (0.2).
    /// \param ripple_frequency Ripples along the whole knot (12).
    /// \param ripple_phase     Where the ripples start, in radians (6).
    /// \param ripple_amplitude Their height as a fraction of the tube radius (0.5); 0 gives a round tube.
    /// \param u_repeat         Repeats of the texture around the tube (4).
    /// \param v_repeat         Repeats of the texture along the knot (64).
    /// \param p                Turns around the Y axis (2).
    /// \param q                Turns through the hole (5).
    bool set_build_params(int knot_segments, int tube_segments, float knot_scale, float tube_radius,
                          float ripple_frequency, float ripple_phase, float ripple_amplitude, float u_repeat,
                          float v_repeat, float p, float q);

protected:
    bool _build() override;

private:
    bool _build_pqtorus();
    vec3 knot_point(u32 step) const;

    u32 knot_segments_ = 256;
    u32 tube_segments_ = 16;
    float knot_scale_;
    float tube_radius_ = 0.2f;
    float ripple_frequency_ = 12;
    float ripple_phase_ = 6;
    float ripple_amplitude_ = 0.5f;
    float u_repeat_ = 4;
    float v_repeat_ = 64;
    float p_ = 2;
    float q_ = 5;
};

} // namespace omrin
