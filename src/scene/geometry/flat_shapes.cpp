/*
 * Builds flat meshes: a centred quad, a unit quad, a triangle, a plane cut into a grid, a ring and
 * an ellipse. Setters store the dimensions and end in params_changed(); build() hands a private
 * builder to build_with(), and the builder writes vertices and faces through a ShapeWriter, its
 * own or the one build_grid() passes in. Where a builder calls begin() itself, the counts it gives
 * must match what its loops write. The quads and the triangle carry a +Z normal, the other shapes
 * +Y, which the plane then turns by its angles.
 */
#include <omrin/scene/geometry/flat_shapes.h>

#include <omrin/core/quat.h>

#include "scene/geometry/shape_writer.h"

#include <algorithm>
#include <cmath>

namespace omrin {
namespace {

constexpr vec3 facing_z{0, 0, 1};
constexpr vec3 facing_y{0, 1, 0};

// The corners of a quad from its lower left one, clockwise seen from +Z, with the texture over it whole.
constexpr vec4 quad_uv[4] = {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}};

// Fails when the writer cannot begin or cannot take the edges; in the second case the vertices and
// faces are already written.
bool build_quad(Mesh& mesh, float left, float bottom, float right, float top, bool with_edges) {
    ShapeWriter writer;
    if (!writer.begin(mesh, 4, 2)) return false;
    const vec3 corners[4] = {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}};
    for (u32 i = 0; i < 4; ++i) writer.vertex(i, corners[i], facing_z, quad_uv[i]);
    // Both triangles share the diagonal from corner 0 to corner 2, so four vertices are enough.
    writer.face(0, 0, 1, 2);
    writer.face(1, 2, 3, 0);
    if (!with_edges) return true;
    // Four edges with two ends each make 8. The modulo closes the outline: the last edge runs from
    // corner 3 to corner 0.
    if (!writer.begin_quad_edges(8)) return false;
    for (u32 i = 0; i < 4; ++i) writer.quad_edge(i, i, (i + 1) % 4);
    return true;
}

} // namespace

MeshQuad::MeshQuad() : MeshQuad(VERTEX_FORMAT_DEFAULT) {}

MeshQuad::MeshQuad(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_QUAD, format) {}

bool MeshQuad::set_build_params(float width, float height) {
    width_ = width;
    height_ = height;
    return params_changed();
}

// Moves the corners in place instead of rebuilding. width_ and height_ are left alone, so a later
// build goes by the last set_build_params(). Before there are four vertices to move it returns
// false.
bool MeshQuad::update_params(float width, float height) {
    MeshData* data = get_mesh_data();
    if (!data || data->get_num_vertices() < 4) return false;
    const float x = width / 2;
    const float y = height / 2;
    // Same corner order as in build_quad(), since the faces, edges and texture coordinates already
    // stored refer to it. The quad stays in the plane z = 0, so its normals still hold and only
    // positions are marked dirty.
    const vec3 corners[4] = {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}};
    for (size_t i = 0; i < 4; ++i) data->set_position(i, corners[i]);
    data->mark_dirty(VERTEX_ATTRIB_TYPE_POSITION);
    return true;
}

bool MeshQuad::build(Node* /*node*/) {
    return build_with(&MeshQuad::_build_quad);
}

bool MeshQuad::_build_quad() {
    return build_quad(*this, -width_ / 2, -height_ / 2, width_ / 2, height_ / 2, true);
}

MeshQuadHud::MeshQuadHud() : MeshQuadHud(VERTEX_FORMAT_DEFAULT) {}

MeshQuadHud::MeshQuadHud(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_QUAD_HUD, format) {}

bool MeshQuadHud::build(Node* /*node*/) {
    return build_with(&MeshQuadHud::_build_quad_hud);
}

bool MeshQuadHud::_build_quad_hud() {
    // Spans 0 to 1 on both axes rather than being centred, and has no outline edges.
    return build_quad(*this, 0, 0, 1, 1, false);
}

MeshTriangle::MeshTriangle() : MeshTriangle(VERTEX_FORMAT_DEFAULT) {}

MeshTriangle::MeshTriangle(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_TRIANGLE, format) {}

bool MeshTriangle::set_build_params(const vec4& a, const vec4& b, const vec4& c) {
    corners_[0] = a;
    corners_[1] = b;
    corners_[2] = c;
    return params_changed();
}

bool MeshTriangle::build(Node* /*node*/) {
    return build_with(&MeshTriangle::_build_triangle);
}

bool MeshTriangle::_build_triangle() {
    ShapeWriter writer;
    if (!writer.begin(*this, 3, 1)) return false;
    const vec4 colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const vec4 uvs[3] = {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    // The w of each corner is dropped. The normal is +Z whatever the corners are, and the colors
    // blend from red through green to blue across the face.
    for (u32 i = 0; i < 3; ++i) writer.vertex(i, corners_[i].get_vec3(), facing_z, uvs[i], colors[i]);
    writer.face(0, 0, 1, 2);
    return true;
}

MeshPlane::MeshPlane() : MeshPlane(VERTEX_FORMAT_DEFAULT) {}

MeshPlane::MeshPlane(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_PLANE, format) {}

bool MeshPlane::set_build_params(float width, float height, int wsegs, int hsegs) {
    width_ = width;
    height_ = height;
    wsegs_ = wsegs;
    hsegs_ = hsegs;
    return params_changed();
}

bool MeshPlane::set_build_params_v2(float width, float height, int wsegs, int hsegs, float angle_x,
                                    float angle_y, float angle_z) {
    // Stored before the call below, which reports the change. set_build_params() on its own keeps
    // the angles from an earlier call.
    angles_ = vec3(angle_x, angle_y, angle_z);
    return set_build_params(width, height, wsegs, hsegs);
}

bool MeshPlane::build(Node* /*node*/) {
    return build_with(&MeshPlane::_build_plane);
}

bool MeshPlane::_build_plane() {
    // Clamped while still signed: a negative count would become huge as u32, and 0 would divide by
    // zero below.
    const auto columns = static_cast<u32>(std::max(1, wsegs_));
    const auto rows = static_cast<u32>(std::max(1, hsegs_));
    quat turn;
    turn.from_euler(angles_.x, angles_.y, angles_.z);
    // One normal serves every vertex, because a rotation keeps the plane flat.
    const vec3 normal = turn * facing_y;
    const float cell_width = width_ / static_cast<float>(columns);
    const float cell_height = height_ / static_cast<float>(rows);
    const GridPattern pattern{{{{0, 2, 1}, {1, 2, 3}}}, grid_edges_along_first};
    return build_grid(*this, rows, columns, pattern, [&](ShapeWriter& writer, u32 index, u32 i, u32 j) {
        // Centred on the origin: with a width of 10 and 4 columns a cell is 2.5 wide, so j = 1
        // lies at x = -2.5 with u = 0.25. v runs against z, from 1 at i = 0 down to 0 at i = rows.
        const vec3 local(static_cast<float>(j) * cell_width - width_ / 2, 0,
                         static_cast<float>(i) * cell_height - height_ / 2);
        const vec4 uv(static_cast<float>(j) / static_cast<float>(columns),
                      static_cast<float>(rows - i) / static_cast<float>(rows), 1, 1);
        writer.vertex(index, turn * local, normal, uv);
    });
}

MeshDisc::MeshDisc() : MeshDisc(VERTEX_FORMAT_DEFAULT) {}

MeshDisc::MeshDisc(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_DISC, format) {}

bool MeshDisc::set_build_params(float radius, float width, int slices) {
    radius_ = radius;
    width_ = width;
    slices_ = slices;
    return params_changed();
}

bool MeshDisc::build(Node* /*node*/) {
    return build_with(&MeshDisc::_build_disc);
}

bool MeshDisc::_build_disc() {
    const auto slices = static_cast<u64>(std::max(4, slices_));
    ShapeWriter writer;
    // Slices share no vertices, because each one lays the whole texture over itself: u runs 0 to 1
    // along its arc, v from 1 at the inner rim to 0 at the outer.
    if (!writer.begin(*this, 6 * slices, 2 * slices)) return false;
    // A width equal to the radius puts the inner rim at the centre and closes the hole; the first
    // triangle of each slice then has no area.
    const float inner = radius_ - width_;
    const float outer = radius_;
    const float step = 360.0f / static_cast<float>(slices);
    const auto at = [](float radius, float degrees) {
        const float angle = to_radians(degrees);
        return vec3(radius * std::cos(angle), 0, radius * std::sin(angle));
    };
    for (u32 s = 0; s < slices; ++s) {
        const float a = static_cast<float>(s) * 360.0f / static_cast<float>(slices);
        const float b = a + step;
        const vec3 ring[6] = {at(inner, a), at(outer, a), at(inner, b),
                              at(outer, a), at(outer, b), at(inner, b)};
        const vec4 uvs[6] = {{0, 1, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1},
                             {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
        for (u32 k = 0; k < 6; ++k) writer.vertex(6 * s + k, ring[k], facing_y, uvs[k]);
    }
    // Vertices were written in triangle order, so face f takes three in a row. Slice 1 owns
    // vertices 6 to 11, which are faces 2 and 3.
    for (u32 f = 0; f < 2 * slices; ++f) writer.face(f, 3 * f, 3 * f + 1, 3 * f + 2);
    return true;
}

MeshEllipse::MeshEllipse() : MeshEllipse(VERTEX_FORMAT_DEFAULT) {}

MeshEllipse::MeshEllipse(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_ELLIPSE, format) {}

bool MeshEllipse::set_build_params(float x_radius, float z_radius, int slices, int stacks, float sweep) {
    x_radius_ = x_radius;
    z_radius_ = z_radius;
    slices_ = slices;
    stacks_ = stacks;
    sweep_ = sweep;
    return params_changed();
}

bool MeshEllipse::build(Node* /*node*/) {
    return build_with(&MeshEllipse::_build_ellipse);
}

bool MeshEllipse::_build_ellipse() {
    const auto spokes = static_cast<u64>(std::max(3, slices_));
    const auto rings = static_cast<u64>(std::max(1, stacks_));
    ShapeWriter writer;
    // One centre, then `rings` vertices on each of spokes + 1 spokes. Each slice has one triangle
    // at the centre and two for each further ring: 4 slices and 2 stacks give 11 vertices and 12
    // faces.
    if (!writer.begin(*this, (spokes + 1) * rings + 1, (2 * rings - 1) * spokes)) return false;

    writer.vertex(0, vec3(0, 0, 0), facing_y, vec4(0.5f, 0.5f, 1, 1));
    // Runs to `spokes` inclusive, as the last slice needs a spoke on its far side. With a sweep of
    // 360 degrees that spoke repeats the first one's positions; with less it is the open edge.
    for (u32 s = 0; s <= spokes; ++s) {
        const float angle = to_radians(static_cast<float>(s) * sweep_ / static_cast<float>(spokes));
        const float cos_a = std::cos(angle);
        const float sin_a = std::sin(angle);
        for (u32 k = 0; k < rings; ++k) {
            // Starts at k + 1 because the centre is vertex 0 already; three rings lie at 1/3, 2/3
            // and 1 of the radii.
            const float reach = static_cast<float>(k + 1) / static_cast<float>(rings);
            writer.vertex(1 + s * rings + k, vec3(reach * x_radius_ * cos_a, 0, reach * z_radius_ * sin_a),
                          facing_y, vec4(cos_a + 0.5f, sin_a + 0.5f, 1, 1));
        }
    }
    size_t face = 0;
    for (u32 s = 0; s < spokes; ++s) {
        // Vertex of ring k on this slice's near spoke, and below on its far spoke. Both must
        // follow the numbering used when the vertices were written.
        const auto a = [&](u64 k) { return static_cast<u32>(1 + s * rings + k); };
        const auto b = [&](u64 k) { return static_cast<u32>(1 + (s + 1) * rings + k); };
        // The far spoke comes before the near one so that, for positive radii and sweep, the
        // winding gives a face normal along +Y, like the vertex normals. The ring triangles below
        // keep the same turn.
        writer.face(face++, 0, b(0), a(0));
        for (u32 k = 1; k < rings; ++k) {
            writer.face(face++, a(k - 1), b(k - 1), b(k));
            writer.face(face++, a(k - 1), b(k), a(k));
        }
    }
    return true;
}

} // namespace omrin
