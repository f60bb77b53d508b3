/*
 * Builds wireframe helpers out of line vertices: the circle, bone, box and pyramid lay their own,
 * while the sphere draws one child circle three times. Setting parameters only stores them and
 * marks the object for a rebuild; build() then clears the mark and calls _build(), which allocates
 * the vertices, places them and colours them. The update methods bypass that cycle and change what
 * a build has already allocated, so they can move or recolour vertices but not alter their number.
 * Shapes drawn as separate lines list both ends of every edge, which is why corners repeat.
 */
#include <omrin/aids/gizmos.h>

#include "aids/helper_children.h"

#include <cmath>
#include <utility>

namespace omrin {
namespace {

// A little below pi / 180: the gizmos have always stepped with this constant.
constexpr float gizmo_degrees = 0.01745328f;

// The angle in radians between neighbouring points of a circle: 4 segments give 90 degrees, about
// 1.5708. It divides by the count, so callers raise it to 3 or leave on 0 first.
float step_for(size_t segments) {
    return 360.0f / float(segments) * gizmo_degrees;
}

/// The 16 vertices of a square of side 2h at height y and its edges to the apex, from `first` on.
void place_pyramid(Polyline& line, size_t first, float h, float y, const vec3& apex) {
    // Vertices 0 to 7 are the four sides of the square as pairs. From 8 on, even places hold the
    // apex and odd places a corner; Bone::update_bone_length relies on this to move the apex
    // alone.
    const vec3 corners[] = {{-h, y, h}, {-h, y, -h}, {-h, y, -h}, {h, y, -h},  {h, y, -h}, {h, y, h},
                            {h, y, h},  {-h, y, h},  apex,        {-h, y, -h}, apex,       {h, y, -h},
                            apex,       {h, y, h},   apex,        {-h, y, h}};
    for (size_t i = 0; i < 16; ++i) line.set_vertex_position(first + i, corners[i]);
}

} // namespace

// ---- What the gizmos share

WireGizmo::~WireGizmo() = default;

// The colour is also kept in color_, so that apply_color() can restore it when a later build
// replaces the vertices.
void WireGizmo::update_color(float r, float g, float b, float a) {
    color_ = vec4(r, g, b, a);
    set_vertices_color(r, g, b, a);
}

// Without a pending request this returns true and leaves the vertices alone, so calling it
// repeatedly costs little.
bool WireGizmo::build(Node*) {
    if (!build_needed_) return true;
    build_needed_ = false;
    return _build();
}

void WireGizmo::request_build(const vec4& color) {
    color_ = color;
    build_needed_ = true;
}

// The old vertices go before the new ones are set up. Positions and colours do not carry over, so
// each _build() places the vertices and calls apply_color() afterwards.
void WireGizmo::reset_vertices(size_t count, LINE_RENDER_MODE mode) {
    free_polyline_data();
    initialize(count, mode);
}

void WireGizmo::apply_color() {
    set_vertices_color(color_.x, color_.y, color_.z, color_.w);
}

// ---- Circle

Circle::Circle() {
    set_type(NODE_TYPE_CIRCLE);
}

Circle::~Circle() = default;

void Circle::set_params(float radius, size_t segments, float r, float g, float b, float a) {
    radius_ = radius;
    segments_ = segments;
    request_build(vec4(r, g, b, a));
}

void Circle::update_radius(float radius) {
    radius_ = radius;
    _update_radius();
}

bool Circle::_build() {
    // Fewer than three points enclose nothing. The raised count is stored, so later radius updates
    // loop over the same number of vertices that was allocated.
    if (segments_ < 3) segments_ = 3;
    // The loop mode joins the last point to the first, so one vertex per segment is enough.
    reset_vertices(segments_, LINE_RENDER_MODE_LINE_LOOP);
    _update_radius();
    apply_color();
    return true;
}

// Lays the points in the XZ plane, starting on the positive x axis. With radius 2 and 4 segments
// they fall close to (2, 0, 0), (0, 0, 2), (-2, 0, 0) and (0, 0, -2).
void Circle::_update_radius() {
    if (segments_ == 0) return;
    const float step = step_for(segments_);
    for (size_t i = 0; i < segments_; ++i) {
        const float angle = float(i) * step;
        set_vertex_position(i, radius_ * std::cos(angle), 0, radius_ * std::sin(angle));
    }
}

// ---- Bone

Bone::Bone() {
    set_type(NODE_TYPE_BONE);
}

Bone::~Bone() = default;

void Bone::set_build_params(float radius, size_t segments, float length, float r, float g, float b, float a) {
    radius_ = radius;
    segments_ = segments;
    length_ = length;
    request_build(vec4(r, g, b, a));
}

bool Bone::update_bone_length(float length) {
    // A bone built with length 0 has no vertices reserved for the pyramid, so there is no apex to
    // move.
    if (length_ == 0) return false;
    length_ = length;
    const size_t first = 6 * segments_;
    const vec3 apex(0, radius_ + length_, 0);
    // Only the four apex entries, at offsets 8, 10, 12 and 14, depend on the length; the square
    // stays where the radius put it.
    for (size_t k = 8; k < 16; k += 2) set_vertex_position(first + k, apex);
    return true;
}

bool Bone::_build() {
    if (segments_ < 3) segments_ = 3;
    // Three circles of separate lines take 2 vertices per segment each, and the pyramid takes 16
    // more. With 8 segments that is 48 vertices, or 64 with a length.
    reset_vertices(6 * segments_ + (length_ != 0 ? 16 : 0), LINE_RENDER_MODE_LINES);
    _update_bone();
    apply_color();
    return true;
}

// Fills three consecutive blocks of 2n vertices, one circle each in the XZ, YZ and XY planes. Both
// ends of a segment are computed in the same pass, and the end of segment k uses the same angle as
// the start of segment k + 1, so the circles show no gaps between segments.
void Bone::_update_bone() {
    const size_t n = segments_;
    const float step = step_for(n);
    const float r = radius_;
    for (size_t k = 0; k < n; ++k) {
        for (size_t end = 0; end < 2; ++end) {
            const float angle = float(k + end) * step;
            const float c = r * std::cos(angle);
            const float s = r * std::sin(angle);
            set_vertex_position(2 * k + end, c, 0, s);
            set_vertex_position(2 * n + 2 * k + end, 0, c, s);
            set_vertex_position(4 * n + 2 * k + end, c, s, 0);
        }
    }
    // A negative length has room for the pyramid but leaves it unplaced.
    if (length_ > 0) place_pyramid(*this, 6 * n, 0.75f * r, r, vec3(0, r + length_, 0));
}

// ---- Box

Box::Box() {
    set_type(NODE_TYPE_BOX);
}

Box::~Box() = default;

void Box::set_build_params(float w, float h, float d, float r, float g, float b, float a) {
    size_ = vec3(w, h, d);
    request_build(vec4(r, g, b, a));
}

// Places the box around the origin again, even if update_size_from_bv had moved it.
void Box::update_size(float w, float h, float d) {
    size_ = vec3(w, h, d);
    _update_geometry();
}

// Takes the size from the volume's global box but the centre from its global sphere. Only the size
// is stored; the centre is used once, so a later build puts the box back at the origin.
void Box::update_size_from_bv(const BoundingVolume& volume) {
    const vec4& size = volume.get_global_box_size();
    size_ = vec3(size.x, size.y, size.z);
    _update_geometry_v2(volume.get_global_sphere_center());
}

bool Box::_build() {
    reset_vertices(24, LINE_RENDER_MODE_LINES);
    _update_geometry();
    apply_color();
    return true;
}

void Box::_update_geometry() {
    _update_geometry_v2(vec4(0, 0, 0, 1));
}

// The sizes are full edge lengths, halved to each side of the centre: a size of (2, 4, 6) around
// the origin spans -1 to 1, -2 to 2 and -3 to 3.
void Box::_update_geometry_v2(const vec4& c) {
    const float x0 = c.x - size_.x / 2, x1 = c.x + size_.x / 2;
    const float y0 = c.y - size_.y / 2, y1 = c.y + size_.y / 2;
    const float z0 = c.z - size_.z / 2, z1 = c.z + size_.z / 2;
    const vec3 corners[24] = {// The bottom square,
                              {x0, y0, z1},
                              {x0, y0, z0},
                              {x0, y0, z0},
                              {x1, y0, z0},
                              {x1, y0, z0},
                              {x1, y0, z1},
                              {x1, y0, z1},
                              {x0, y0, z1},
                              // the four verticals,
                              {x0, y0, z1},
                              {x0, y1, z1},
                              {x0, y0, z0},
                              {x0, y1, z0},
                              {x1, y0, z0},
                              {x1, y1, z0},
                              {x1, y0, z1},
                              {x1, y1, z1},
                              // and the top square.
                              {x0, y1, z1},
                              {x0, y1, z0},
                              {x0, y1, z0},
                              {x1, y1, z0},
                              {x1, y1, z0},
                              {x1, y1, z1},
                              {x1, y1, z1},
                              {x0, y1, z1}};
    for (size_t i = 0; i < 24; ++i) set_vertex_position(i, corners[i]);
}

// ---- Pyramid

Pyramid::Pyramid() {
    set_type(NODE_TYPE_PYRAMID);
}

Pyramid::~Pyramid() = default;

void Pyramid::set_params(float base, float length, float r, float g, float b, float a) {
    set_params_v2(base, length, 0, r, g, b, a);
}

void Pyramid::set_params_v2(float base, float length, float base_height, float r, float g, float b, float a) {
    base_ = base;
    length_ = length;
    base_height_ = base_height;
    request_build(vec4(r, g, b, a));
}

// Rewrites all 16 vertices although only the apex depends on the length, because _build() also
// uses it for the first placement. The base is a full side length, hence the half passed on, and
// the apex stands at base height plus length.
bool Pyramid::update_length(float length) {
    length_ = length;
    place_pyramid(*this, 0, base_ / 2, base_height_, vec3(0, base_height_ + length_, 0));
    return true;
}

bool Pyramid::_build() {
    // The paired vertices also work as one closed path: each pair starts where the last one ended
    // or is joined to it along an edge of the pyramid, and the final corner equals the first.
    reset_vertices(16, LINE_RENDER_MODE_LINE_LOOP);
    update_length(length_);
    apply_color();
    return true;
}

// ---- Sphere

Sphere::Sphere() {
    set_type(NODE_TYPE_SPHERE);
}

Sphere::~Sphere() = default;

void Sphere::set_params(float radius, size_t segments, float r, float g, float b, float a) {
    radius_ = radius;
    segments_ = segments;
    color_ = vec4(r, g, b, a);
    build_needed_ = true;
}

void Sphere::update_radius(float radius) {
    radius_ = radius;
    if (circle_) circle_->update_radius(radius);
}

// While pass colours are enabled, _render() overwrites this colour on the circle before each pass.
void Sphere::update_color(float r, float g, float b, float a) {
    color_ = vec4(r, g, b, a);
    if (circle_) circle_->update_color(r, g, b, a);
}

void Sphere::enable_rgb_color(bool state) {
    pass_colors_ = state;
}

bool Sphere::build(Node*) {
    if (!build_needed_) return true;
    build_needed_ = false;
    return _build();
}

bool Sphere::_build() {
    // The circle is made once and reused by later builds. The extra reference is the sphere's own,
    // apart from the child list, and is given back in _cleanup().
    if (!circle_) {
        circle_ = new Circle;
        circle_->add_ref();
        add_child(circle_);
    }
    // Setting the parameters marks the circle for a rebuild; without that its build() would return
    // at once.
    circle_->set_params(radius_, segments_, color_.x, color_.y, color_.z, color_.w);
    return circle_->build(nullptr);
}

void Sphere::render(Renderer* renderer, Node* node) {
    if (!get_render_state()) return;
    _render(renderer);
    // The circle is a child too, but _render() has already drawn it in its three positions, so it
    // is named here as the one to leave out.
    render_children_but(*this, node, renderer, {circle_});
}

void Sphere::_render(Renderer* renderer) {
    if (!circle_) return;
    // The circle lies in the XZ plane; a quarter turn about x brings it into the XY plane, and one
    // about z into the YZ plane.
    const float turns[3][3] = {{0, 0, 0}, {90, 0, 0}, {0, 0, 90}};
    for (size_t pass = 0; pass < 3; ++pass) {
        if (pass_colors_) {
            const vec4& c = pass_color_[pass];
            circle_->update_color(c.x, c.y, c.z, c.w);
        }
        circle_->set_orientation_euler_xyz(turns[pass][0], turns[pass][1], turns[pass][2]);
        circle_->render(renderer, nullptr);
    }
}

bool Sphere::_cleanup(Renderer* renderer) {
    if (circle_) {
        remove_child(circle_);
        std::exchange(circle_, nullptr)->release(renderer);
    }
    // With the circle gone _render() draws nothing, so the next build() has to create it again.
    build_needed_ = true;
    return true;
}

} // namespace omrin
