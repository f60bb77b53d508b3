/// \file
/// The flat ready-made meshes: quad, HUD quad, triangle, plane, disc and ellipse.
#pragma once

#include <omrin/core/vector.h>
#include <omrin/scene/geometry/procedural_mesh.h>

namespace omrin {

/// A rectangle centred in the XY plane, 10 by 10 at first, with quad edges.
///
/// Its normals point to +Z, but seen from there its two faces run clockwise.
class OMRIN_API MeshQuad : public ProceduralMesh {
public:
    MeshQuad();
    explicit MeshQuad(VERTEX_FORMAT format);

    bool set_build_params(float width, float height);

    /// Moves the four corners at once, without a rebuild. The size is not remembered: a later rebuild goes
    /// back to the one given to `set_build_params`. False until the quad is built.
    bool update_params(float width, float height);

    bool build(Node* node = nullptr) override;

private:
    bool _build_quad();

    float width_ = 10;
    float height_ = 10;
};

/// A quad from (0, 0) to (1, 1), for drawing in screen space. Wound like `MeshQuad`; no quad edges.
class OMRIN_API MeshQuadHud : public ProceduralMesh {
public:
    MeshQuadHud();
    explicit MeshQuadHud(VERTEX_FORMAT format);

    bool build(Node* node = nullptr) override;

private:
    bool _build_quad_hud();
};

/// One triangle with a red, a green and a blue corner.
class OMRIN_API MeshTriangle : public ProceduralMesh {
public:
    MeshTriangle();
    explicit MeshTriangle(VERTEX_FORMAT format);

    /// The corners; their w is ignored. The normals point to +Z wherever the corners are.
    bool set_build_params(const vec4& a, const vec4& b, const vec4& c);

    bool build(Node* node = nullptr) override;

private:
    bool _build_triangle();

    vec4 corners_[3] = {vec4(-1, -1, 0, 1), vec4(1, -1, 0, 1), vec4(0, 1, 0, 1)};
};

/// A grid centred in the XZ plane and facing +Y, 10 by 10 in 4 by 4 cells at first, with quad edges.
///
/// The vertices run row by row from (-X, -Z), `wsegs + 1` to a row.
class OMRIN_API MeshPlane : public ProceduralMesh {
public:
    MeshPlane();
    explicit MeshPlane(VERTEX_FORMAT format);

    /// `width` lies along X and `height` along Z. Segment counts below 1 build as 1. The angles stay.
    bool set_build_params(float width, float height, int wsegs, int hsegs);

    /// Also turns the vertices themselves by Euler angles.
    bool set_build_params_v2(float width, float height, int wsegs, int hsegs, float angle_x, float angle_y,
                             float angle_z);

    /// \name The parameters as they were given
    ///@{
    float get_width() const { return width_; }
    float get_height() const { return height_; }
    int get_wsegs() const { return wsegs_; }
    int get_hsegs() const { return hsegs_; }
    ///@}

    bool build(Node* node = nullptr) override;

private:
    bool _build_plane();

    float width_ = 10;
    float height_ = 10;
    int wsegs_ = 4;
    int hsegs_ = 4;
    vec3 angles_;
};

/// A flat ring in the XZ plane, at first of radius 10 and width 5 in 20 slices. Each slice shows the whole
/// texture.
///
/// Its normals point to +Y, but seen from there its faces run clockwise.
class OMRIN_API MeshDisc : public ProceduralMesh {
public:
    MeshDisc();
    explicit MeshDisc(VERTEX_FORMAT format);

    /// The ring reaches from `radius - width` out to `radius`. Fewer than 4 slices build as 4.
    bool set_build_params(float radius, float width, int slices);

    bool build(Node* node = nullptr) override;

private:
    bool _build_disc();

    float radius_ = 10;
    float width_ = 5;
    int slices_ = 20;
};

/// A filled ellipse or a sector of one, in the XZ plane and facing +Y. At first a whole circle of radius 4
/// in 10 slices and 2 rings.
class OMRIN_API MeshEllipse : public ProceduralMesh {
public:
    MeshEllipse();
    explicit MeshEllipse(VERTEX_FORMAT format);

    /// `stacks` counts the rings; `sweep` runs from +X towards +Z. At least 3 slices and 1 ring are built.
    bool set_build_params(float x_radius, float z_radius, int slices, int stacks, float sweep);

    bool build(Node* node = nullptr) override;

private:
    bool _build_ellipse();

    float x_radius_ = 4;
    float z_radius_ = 4;
    int slices_ = 10;
    int stacks_ = 2;
    float sweep_ = 360;
};

} // namespace omrin
