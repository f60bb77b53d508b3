/// \file
/// Wire drawings for scenes: a circle, a sphere of three circles, a bone, a box and a pyramid.
#pragma once

#include <omrin/scene/bounding_volume.h>
#include <omrin/scene/geometry/polyline.h>

#include <cstddef>

namespace omrin {

/// What the circle, bone, box and pyramid share: their colour, and a rebuild on the next `build` after a
/// setter. A setter only stores its values; `update_color` recolours the built vertices at once.
class OMRIN_API WireGizmo : public Polyline {
public:
    ~WireGizmo() override;

    void update_color(float r, float g, float b, float a);

    /// Rebuilds when a setter asked for it; visits no child.
    bool build(Node* node = nullptr) override;

protected:
    WireGizmo() = default;

    /// Stores the colour and asks for a rebuild.
    void request_build(const vec4& color);
    /// New vertices for `count`, joined as `mode`: what every `_build` starts with.
    void reset_vertices(size_t count, LINE_RENDER_MODE mode);
    /// Every vertex in the stored colour: what every `_build` ends with.
    void apply_color();

private:
    vec4 color_{0, 0, 0, 1};
    bool build_needed_ = true;
};

/// The `update_` operations of the gizmos change the vertices already built, at once. Angles step round a
/// full turn in `segments` steps.
///
/// A circle of `radius` in the XZ plane, drawn as a loop. Fewer than 3 segments are raised to 3. Black, of
/// radius 10 and 10 segments at first.
class OMRIN_API Circle : public WireGizmo {
public:
    Circle();
    ~Circle() override;

    void set_params(float radius, size_t segments, float r, float g, float b, float a);
    void update_radius(float radius);
    size_t get_segments() const { return segments_; }

protected:
    bool _build() override;

private:
    void _update_radius();

    float radius_ = 10;
    size_t segments_ = 10;
};

/// Three circles about the origin, in the XZ, YZ and XY planes, and a pyramid from a square at height
/// `radius` to an apex `length` above it: 6 vertices a segment, and 16 more unless the length is 0. Drawn as
/// separate lines. Radius 2, length 10 and 10 segments at first.
class OMRIN_API Bone : public WireGizmo {
public:
    Bone();
    ~Bone() override;

    void set_build_params(float radius, size_t segments, float length, float r, float g, float b, float a);
    /// Moves the apex. False for a bone built without its pyramid.
    bool update_bone_length(float length);

protected:
    bool _build() override;

private:
    void _update_bone();

    float radius_ = 2;
    size_t segments_ = 10;
    float length_ = 10;
};

/// The twelve edges of a box centred on the origin, as separate lines. 10 units each way at first.
class OMRIN_API Box : public WireGizmo {
public:
    Box();
    ~Box() override;

    void set_build_params(float w, float h, float d, float r, float g, float b, float a);
    /// Places the built vertices around the origin.
    void update_size(float w, float h, float d);
    /// Places the built vertices around the volume's world box, at its sphere's centre.
    void update_size_from_bv(const BoundingVolume& volume);

protected:
    bool _build() override;

private:
    void _update_geometry();
    void _update_geometry_v2(const vec4& center);

    vec3 size_{10, 10, 10};
};

/// A square base of side `base` at height `base_height`, and its four edges to an apex `length` above it,
/// drawn as one loop. Base 4 and length 10 at first.
class OMRIN_API Pyramid : public WireGizmo {
public:
    Pyramid();
    ~Pyramid() override;

    /// The base back at height 0.
    void set_params(float base, float length, float r, float g, float b, float a);
    void set_params_v2(float base, float length, float base_height, float r, float g, float b, float a);
    bool update_length(float length); ///< Always true.

protected:
    bool _build() override;

private:
    float base_ = 4;
    float length_ = 10;
    float base_height_ = 0;
};

/// One `Circle` child drawn three times: in the XZ plane, turned a quarter about X, and a quarter about Z.
/// In its own colour, or in green, blue and red passes when asked. It keeps no material.
class OMRIN_API Sphere : public Object {
public:
    Sphere();
    ~Sphere() override;

    void set_params(float radius, size_t segments, float r, float g, float b, float a);
    void update_radius(float radius);
    void update_color(float r, float g, float b, float a);
    void enable_rgb_color(bool state);
    Circle* get_circle() const { return circle_; } ///< Null before the first build.

    bool build(Node* node = nullptr) override;
    /// The three passes, then the children other than the circle.
    void render(Renderer* renderer, Node* node = nullptr) override;

protected:
    bool _build() override;
    bool _cleanup(Renderer* renderer) override;
    void _render(Renderer* renderer) override;

private:
    Circle* circle_ = nullptr;
    float radius_ = 10;
    size_t segments_ = 10;
    vec4 color_{0, 0, 0, 1};
    bool pass_colors_ = false;
    vec4 pass_color_[3] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    bool build_needed_ = true;
};

} // namespace omrin
