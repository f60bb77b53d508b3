/*
 * Fills five meshes from a few sizes and counts: a box, a cylinder, a sphere, a torus and a tube
 * along a closed knot. In each class set_build_params() keeps the parameters and ends in
 * params_changed(), and the build step later hands a private member function to build_with(). That
 * function reads the members as they are then, so the parameters have to be set first. The box and
 * the knot size and write their arrays through their own ShapeWriter. The other three give
 * build_grid() a corner pattern and a function that writes the vertex at row i and column j.
 */
#include <omrin/scene/geometry/solid_shapes.h>

#include "core/checked.h"
#include "scene/geometry/shape_writer.h"

#include <algorithm>
#include <cmath>

namespace omrin {
namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

// Gives 0 at the start and 1 when part equals whole, the range of a texture coordinate: ratio(1,
// 4) is 0.25. whole must not be zero, as 0 / 0 in float is NaN.
float ratio(u64 part, u64 whole) {
    return static_cast<float>(part) / static_cast<float>(whole);
}

// normalize() works in place, so the copy lets a temporary be passed and leaves the caller's
// vector as it was.
vec3 normalized(vec3 v) {
    v.normalize();
    return v;
}

// A count a caller gave, of which at least one is needed.
u32 count_of(int value) {
    // Cast straight to u32, -1 would become 4294967295. The zero given instead is left to the
    // caller: the box, cylinder and sphere raise it to a minimum, and the knot does not build with
    // it.
    return value < 1 ? 0 : static_cast<u32>(value);
}

// One side of the box: the axis it faces, the two axes it spans, and the corners of each cell's two
// triangles as steps along the inner (j) and outer (i) axes.
struct BoxSide {
    int fixed_axis;
    float sign;
    int inner_axis;
    int outer_axis;
    u8 steps[6][2];
    bool flip_u;
    bool flip_v;
};

// Both triangles of a cell run counter-clockwise seen from outside the box, and a change to the
// steps must keep that. In the +X row the corners (1,1), (0,1), (0,0) in (y, z) have a cross
// product of +1 along X, the direction of the side's normal.
constexpr BoxSide box_sides[6] = {
    {0, 1, 1, 2, {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}}, false, true},
    {0, -1, 1, 2, {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}, false, false},
    {1, 1, 0, 2, {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}, false, true},
    {1, -1, 0, 2, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, false, false},
    {2, 1, 0, 1, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, false, false},
    {2, -1, 0, 1, {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}, true, false},
};

} // namespace

MeshBox::MeshBox() : MeshBox(VERTEX_FORMAT_DEFAULT) {}

MeshBox::MeshBox(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_BOX, format) {}

bool MeshBox::set_build_params(float width, float height, float depth, int wsegs, int hsegs, int dsegs) {
    size_[0] = width;
    size_[1] = height;
    size_[2] = depth;
    const int segments[3] = {wsegs, hsegs, dsegs};
    // Clamped here because these counts become divisors when the vertices are placed: 0 and -3
    // both turn into 1.
    for (size_t axis = 0; axis < 3; ++axis) segments_[axis] = std::max(1u, count_of(segments[axis]));
    return params_changed();
}

bool MeshBox::build(Node* /*node*/) {
    return build_with(&MeshBox::_build_box);
}

bool MeshBox::_build_box() {
    const size_t ws = segments_[0];
    const size_t hs = segments_[1];
    const size_t ds = segments_[2];
    // Each product is the cell count of one side. A side has an opposite twin and a cell has two
    // triangles, hence the 4 below: one segment per axis gives 3 cells, 12 faces and 36 vertices.
    // The segment counts can come near 2^31, so each step is checked, and an overflow travels on
    // as an empty value to the test before the build.
    const auto wh = checked_multiply(ws, hs);
    const auto wd = checked_multiply(ws, ds);
    const auto hd = checked_multiply(hs, ds);
    if (!wh || !wd || !hd) return false;
    const auto sum = checked_add(*wh, *wd);
    const auto cells = sum ? checked_add(*sum, *hd) : sum;
    const auto faces = cells ? checked_multiply(*cells, 4) : cells;
    const auto vertices = faces ? checked_multiply(*faces, 3) : faces;
    ShapeWriter writer;
    if (!vertices || !writer.begin(*this, *vertices, *faces)) return false;
    _build_vertices_list(writer);
    // Triangles share no vertices, so face f is the f-th run of three, in the order in which
    // _build_vertices_list() wrote them.
    for (u32 f = 0; f < *faces; ++f) writer.face(f, 3 * f, 3 * f + 1, 3 * f + 2);
    return true;
}

void MeshBox::_build_vertices_list(ShapeWriter& writer) const {
    u32 index = 0;
    for (const BoxSide& side : box_sides) {
        const u32 inner = segments_[side.inner_axis];
        const u32 outer = segments_[side.outer_axis];
        float facing[3] = {0, 0, 0};
        // With one component of 1 or -1 and the others 0, the normal has unit length already.
        facing[side.fixed_axis] = side.sign;
        const vec3 normal(facing[0], facing[1], facing[2]);
        for (u32 i = 0; i < outer; ++i) {
            for (u32 j = 0; j < inner; ++j) {
                for (const auto& step : side.steps) {
                    const u32 inner_index = j + step[0];
                    const u32 outer_index = i + step[1];
                    // Spans minus half to plus half of the size: with size 2 and 4 segments, step
                    // 1 lies at 0.5 - 1 = -0.5.
                    const auto along = [&](int axis, u32 at) {
                        return static_cast<float>(at) * size_[axis] / static_cast<float>(segments_[axis]) -
                               size_[axis] / 2;
                    };
                    float at[3];
                    at[side.fixed_axis] = side.sign * size_[side.fixed_axis] / 2;
                    at[side.inner_axis] = along(side.inner_axis, inner_index);
                    at[side.outer_axis] = along(side.outer_axis, outer_index);
                    const vec3 position(at[0], at[1], at[2]);
                    const float u = ratio(inner_index, inner);
                    const float v = ratio(outer_index, outer);
                    // index runs on across the sides without a gap, which the numbering of the
                    // faces relies on.
                    writer.vertex(index++, position, normal,
                                  vec4(side.flip_u ? 1 - u : u, side.flip_v ? 1 - v : v, 1, 1));
                }
            }
        }
    }
}

MeshCylinder::MeshCylinder() : MeshCylinder(VERTEX_FORMAT_DEFAULT) {}

MeshCylinder::MeshCylinder(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_CYLINDER, format) {}

// The counts are kept as given and raised to their minimum during the build. The order is stacks,
// then slices, the reverse of the sphere's.
bool MeshCylinder::set_build_params(float radius, float height, int stacks, int slices) {
    radius_ = radius;
    height_ = height;
    stacks_ = stacks;
    slices_ = slices;
    return params_changed();
}

bool MeshCylinder::build(Node* /*node*/) {
    return build_with(&MeshCylinder::_build_cylinder);
}

bool MeshCylinder::_build_cylinder() {
    // Fewer than three slices would enclose no space.
    const u32 slices = std::max(3u, count_of(slices_));
    const u32 stacks = std::max(3u, count_of(stacks_));
    // A negative radius falls back to 1 and a negative height to 0, while zero is kept.
    const float radius = radius_ < 0 ? 1 : radius_;
    const float height = height_ < 0 ? 0 : height_;
    // Rows climb along +Z here but descend from +Z on the sphere, so the corners run the other way
    // round to keep the triangles facing outwards.
    const GridPattern pattern{{{{2, 1, 0}, {3, 1, 2}}}, grid_edges_up_first};
    return build_grid(*this, stacks, slices, pattern, [&](ShapeWriter& writer, u32 index, u32 i, u32 j) {
        // The angle starts at +Y and turns towards +X: with 4 slices, column 1 lies at x = radius,
        // y = 0. The vertices make up the wall alone, so the normals have no Z part.
        const float theta = static_cast<float>(j) * two_pi / static_cast<float>(slices);
        const float sin_t = std::sin(theta);
        const float cos_t = std::cos(theta);
        const float z = static_cast<float>(i) * height / static_cast<float>(stacks) - height / 2;
        writer.vertex(index, vec3(radius * sin_t, radius * cos_t, z), vec3(sin_t, cos_t, 0),
                      vec4(ratio(j, slices), ratio(i, stacks), 1, 1));
    });
}

MeshSphere::MeshSphere() : MeshSphere(VERTEX_FORMAT_DEFAULT) {}

MeshSphere::MeshSphere(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_SPHERE, format) {}

bool MeshSphere::set_build_params(float radius, int slices, int stacks) {
    radius_ = radius;
    slices_ = slices;
    stacks_ = stacks;
    return params_changed();
}

bool MeshSphere::_build() {
    return build_with(&MeshSphere::_build_sphere);
}

bool MeshSphere::_build_sphere() {
    const u32 slices = std::max(3u, count_of(slices_));
    // Two stacks are the fewest with a row between the poles: rows 0, 1 and 2 lie at 0, pi / 2 and
    // pi from +Z.
    const u32 stacks = std::max(2u, count_of(stacks_));
    const GridPattern pattern{{{{0, 1, 2}, {2, 1, 3}}}, grid_edges_up_first};
    const bool built =
        build_grid(*this, stacks, slices, pattern, [&](ShapeWriter& writer, u32 index, u32 i, u32 j) {
            const float theta = ratio(i, stacks) * pi;
            const float phi = static_cast<float>(j) * two_pi / static_cast<float>(slices);
            // On a unit sphere about the origin the normal is also the position, so the radius
            // just scales it. In a pole row sin(theta) is about 0 and the columns meet in one
            // point, though their u values still differ.
            const vec3 normal(std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi),
                              std::cos(theta));
            writer.vertex(index, normal * radius_, normal, vec4(ratio(j, slices), ratio(i, stacks), 1, 1));
        });
    // The sphere inside the bounding box fits this shape, where one through the box's corners
    // would have about 1.73 times the radius. A failed build leaves the setting alone.
    if (built) bounding_sphere_use_inscribed_sphere(true);
    return built;
}

MeshTorus::MeshTorus() : MeshTorus(VERTEX_FORMAT_DEFAULT) {}

MeshTorus::MeshTorus(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_TORUS, format) {}

bool MeshTorus::set_build_params(float radius, float tube_radius, int slices) {
    radius_ = radius;
    tube_radius_ = tube_radius;
    slices_ = slices;
    return params_changed();
}

bool MeshTorus::_build() {
    return build_with(&MeshTorus::_build_torus);
}

bool MeshTorus::_build_torus() {
    // No minimum is applied here. The one count serves both the rings and the points on a ring.
    const u32 n = count_of(slices_);
    const float r = tube_radius_;
    // radius_ reaches to the outer edge, so the middle of the tube lies one tube radius further
    // in: 10 and 3 give 7, with a hole of radius 4.
    const float centre = radius_ - r;
    const GridPattern pattern{{{{0, 2, 1}, {1, 2, 3}}}, grid_edges_up_first};
    const bool built = build_grid(*this, n, n, pattern, [&](ShapeWriter& writer, u32 index, u32 i, u32 j) {
        const float t = ratio(j, n);
        const float phi = to_radians(t * 360);
        const vec3 p(centre + r * std::cos(phi), r * std::sin(phi), 0);
        // The texture runs twice round the ring but once round the tube.
        const vec4 uv(2 * ratio(i, n), t, 1, 1);
        if (i == 0) {
            writer.vertex(index, p, normalized(vec3(r * std::cos(phi), r * std::sin(phi), 0)), uv);
            return;
        }
        // The first ring, turned about Y.
        const float theta = to_radians(ratio(i, n) * 360);
        const float cos_t = std::cos(theta);
        const float sin_t = std::sin(theta);
        // At 90 degrees a point on +X lands on -Z. Position and normal take the same turn, which
        // keeps the normal pointing away from the middle of the tube.
        const auto turn = [&](const vec3& v) {
            return vec3(cos_t * v.x + sin_t * v.z, v.y, cos_t * v.z - sin_t * v.x);
        };
        // The normal is measured from the middle of the tube, so centre is taken off x before the
        // turn and not after it.
        writer.vertex(index, turn(p), normalized(turn(vec3(p.x - centre, p.y, p.z))), uv);
    });
    if (built) bounding_sphere_use_inscribed_sphere(false);
    return built;
}

MeshPQTorus::MeshPQTorus() : MeshPQTorus(VERTEX_FORMAT_DEFAULT) {}

// The scale starts at about 1.6, as sin(0.2) is close to 0.199.
MeshPQTorus::MeshPQTorus(VERTEX_FORMAT format)
    : ProceduralMesh(NODE_TYPE_MESH_PQ_TORUS, format), knot_scale_(0.5f * std::sin(0.2f) + 1.5f) {}

bool MeshPQTorus::set_build_params(int knot_segments, int tube_segments, float knot_scale, float tube_radius,
                                   float ripple_frequency, float ripple_phase, float ripple_amplitude,
                                   float u_repeat, float v_repeat, float p, float q) {
    knot_segments_ = count_of(knot_segments);
    tube_segments_ = count_of(tube_segments);
    knot_scale_ = knot_scale;
    tube_radius_ = tube_radius;
    ripple_frequency_ = ripple_frequency;
    ripple_phase_ = ripple_phase;
    ripple_amplitude_ = ripple_amplitude;
    u_repeat_ = u_repeat;
    v_repeat_ = v_repeat;
    p_ = p;
    q_ = q;
    return params_changed();
}

bool MeshPQTorus::_build() {
    return build_with(&MeshPQTorus::_build_pqtorus);
}

// Goes p_ times round the Y axis while rho swings q_ times between 0.5 and 1.5 times knot_scale_.
// Step 0 gives (knot_scale_, knot_scale_, 0), and with whole numbers in p_ and q_ the step
// knot_segments_ comes back to that point, which closes the tube.
vec3 MeshPQTorus::knot_point(u32 step) const {
    const float t = static_cast<float>(step);
    const auto segments = static_cast<float>(knot_segments_);
    const float phi_p = t * p_ * pi * 2 / segments;
    const float phi_q = t * q_ * pi * 2 / segments;
    const float rho = (std::sin(phi_q) + 2) * 0.5f * knot_scale_;
    return vec3(rho * std::cos(phi_p), rho * std::cos(phi_q), rho * std::sin(phi_p));
}

bool MeshPQTorus::_build_pqtorus() {
    // Both counts come from an int and stay below 2^31, so the products below fit in 64 bits.
    const u64 n = knot_segments_;
    const u64 m = tube_segments_;
    if (n == 0 || m == 0) return false;
    ShapeWriter writer;
    if (!writer.begin(*this, (m + 1) * (n + 1) + 1, 0, 2 * m * (n + 1))) return false;

    u32* indices = writer.raw_indices();
    for (u64 j = 0; j < m; ++j) {
        for (u64 i = 0; i <= n; ++i) {
            // Each j fills one block of 2 * (n + 1) entries that zigzags along the knot between
            // two neighbouring points of the rings. With n = 2 and m = 3, block 0 reads 1, 0, 5,
            // 4, 9, 8.
            const u64 entry = 2 * ((n + 1) * j + i);
            indices[entry] = static_cast<u32>((m + 1) * i + j + 1);
            indices[entry + 1] = static_cast<u32>((m + 1) * i + j);
        }
    }

    MeshData& data = writer.data();
    for (u32 i = 0; i < n; ++i) {
        const vec3 c0 = knot_point(i);
        const vec3 c1 = knot_point(i + 1);
        const vec3 tangent = c1 - c0;
        // The sum of the two points leads away from the origin. Crossing with it, and then with
        // the tangent again, gives two directions square to the path and to each other, and the
        // ring is laid out in their plane.
        const vec3 binormal = tangent.cross(c1 + c0);
        const vec3 bn = normalized(binormal);
        const vec3 vn = normalized(binormal.cross(tangent));
        const float theta =
            static_cast<float>(i) * ripple_frequency_ * pi * 2 / static_cast<float>(n) + ripple_phase_;
        const u32 first = static_cast<u32>((m + 1) * i);
        for (u32 j = 0; j < m; ++j) {
            const float psi = static_cast<float>(j) * pi * 2 / static_cast<float>(m);
            // The ripple changes the width and the height of the ring along the knot. At amplitude
            // 0 both factors are 1 and the ring is a circle of tube_radius_.
            const float k = (std::cos(theta) * ripple_amplitude_ + 1) * std::cos(psi) * tube_radius_;
            const float s = (std::sin(theta) * ripple_amplitude_ + 1) * std::sin(psi) * tube_radius_;
            const vec3 position = c0 + bn * k + vn * s;
            writer.vertex_without_normal(first + j, position,
                                         vec4(ratio(j, m) * u_repeat_, ratio(i, n) * v_repeat_, 1, 1),
                                         data.get_color(first + j));
            data.set_normal(first + j, normalized(position - c0));
        }
        // The seam repeats the first vertex of the ring with the texture's far edge.
        vec4 uv = data.get_uv0(first);
        uv.x = u_repeat_;
        writer.vertex(first + static_cast<u32>(m), data.get_position(first), data.get_normal(first), uv,
                      data.get_color(first));
    }
    // The closing ring repeats the first one at the far end of the texture.
    const u32 last = static_cast<u32>((m + 1) * n);
    // Copying ring 0 instead of calculating it again makes the ends meet without a rounding gap.
    for (u32 j = 0; j < m; ++j) {
        vec4 uv = data.get_uv0(j);
        uv.y = v_repeat_;
        writer.vertex(last + j, data.get_position(j), data.get_normal(j), uv, data.get_color(j));
    }
    writer.vertex(last + static_cast<u32>(m), data.get_position(0), data.get_normal(0),
                  vec4(u_repeat_, v_repeat_, 0, 1), data.get_color(0));
    bounding_sphere_use_inscribed_sphere(false);
    return true;
}

} // namespace omrin
