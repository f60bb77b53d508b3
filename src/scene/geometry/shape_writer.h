// Writes the geometry of a ready-made shape into its mesh's store.
#pragma once

#include <omrin/core/vector.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/geometry/mesh_data.h>

#include <array>

namespace omrin {

/// One shape's vertices, faces and quad edges, written in place. begin() allocates them all.
class ShapeWriter {
public:
    static constexpr vec4 white{1, 1, 1, 1};

    /// Frees what the mesh held, then makes room for the counts. False, with the mesh left empty, when a
    /// count is 0, when the vertices could not all be named by 32-bit indices, or when memory runs out.
    /// `raw_indices` asks for that many indices of a strip in place of the faces.
    bool begin(Mesh& mesh, u64 vertices, u64 faces, u64 raw_indices = 0);

    /// The first pass of the quad edges: `count` indices, replacing any. False when memory runs out.
    bool begin_quad_edges(u64 count);

    MeshData& data() { return *data_; }

    void vertex(size_t index, const vec3& position, const vec3& normal, const vec4& uv,
                const vec4& color = white) {
        data_->set_position(index, position);
        data_->set_normal(index, normal);
        data_->set_color(index, color);
        data_->set_uv0(index, uv);
    }

    /// Leaves the normal as allocated.
    void vertex_without_normal(size_t index, const vec3& position, const vec4& uv,
                               const vec4& color = white) {
        data_->set_position(index, position);
        data_->set_color(index, color);
        data_->set_uv0(index, uv);
    }

    void face(size_t index, u32 a, u32 b, u32 c) { data_->set_face(index, FaceU32{a, b, c}); }

    void quad_edge(size_t index, u32 from, u32 to) {
        u32* edges = data_->get_quad_edge_indices();
        edges[2 * index] = from;
        edges[2 * index + 1] = to;
    }

    u32* raw_indices() { return data_->get_raw_indices(); }

private:
    Mesh* mesh_ = nullptr;
    MeshData* data_ = nullptr;
};

/// How a grid shape cuts each cell. The corners are numbered a = 0 (the cell's first vertex), b = 1 (next
/// along the row), c = 2 (above a, in the next row) and d = 3 (above b).
struct GridPattern {
    std::array<std::array<u8, 3>, 2> faces;
    std::array<u8, 8> edges; ///< Four edges, as pairs of corners.
};

constexpr std::array<u8, 8> grid_edges_up_first{0, 2, 2, 3, 3, 1, 1, 0};
constexpr std::array<u8, 8> grid_edges_along_first{0, 1, 1, 3, 3, 2, 2, 0};

/// The grid shapes: (rows + 1) by (columns + 1) vertices, row by row, each cell two faces and four quad
/// edges. `vertex_at(writer, index, row, column)` writes one vertex.
template <typename VertexAt>
bool build_grid(Mesh& mesh, u64 rows, u64 columns, const GridPattern& pattern, VertexAt vertex_at) {
    ShapeWriter writer;
    if (rows == 0 || columns == 0) return false;
    const u64 cells = rows * columns;
    if (cells / rows != columns || !writer.begin(mesh, (rows + 1) * (columns + 1), 2 * cells) ||
        !writer.begin_quad_edges(8 * cells))
        return false;

    const auto row_length = static_cast<u32>(columns + 1);
    for (u32 i = 0; i <= rows; ++i)
        for (u32 j = 0; j <= columns; ++j) vertex_at(writer, i * row_length + j, i, j);

    size_t face = 0;
    size_t edge = 0;
    for (u32 i = 0; i < rows; ++i) {
        for (u32 j = 0; j < columns; ++j) {
            const u32 a = i * row_length + j;
            const u32 corners[4] = {a, a + 1, a + row_length, a + row_length + 1};
            for (const auto& f : pattern.faces)
                writer.face(face++, corners[f[0]], corners[f[1]], corners[f[2]]);
            for (size_t e = 0; e < 8; e += 2)
                writer.quad_edge(edge++, corners[pattern.edges[e]], corners[pattern.edges[e + 1]]);
        }
    }
    return true;
}

} // namespace omrin
