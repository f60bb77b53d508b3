/*
 * Makes room for the geometry of ready-made shapes and tracks when such a mesh needs rebuilding. A
 * new mesh starts with a build pending, and a parameter change asks for another. A rebuild takes
 * that request, resets the bounds, and the shape code then allocates through ShapeWriter before it
 * writes vertices and faces.
 */
#include <omrin/scene/geometry/procedural_mesh.h>

#include "scene/geometry/shape_writer.h"

#include <limits>

namespace omrin {

bool ShapeWriter::begin(Mesh& mesh, u64 vertices, u64 faces, u64 raw_indices) {
    mesh_ = &mesh;
    data_ = nullptr;
    mesh.free_mesh_data();
    // Every vertex must be reachable by a 32-bit index, and a count of 0 would leave nothing to draw.
    constexpr u64 most_vertices = std::numeric_limits<u32>::max();
    // A strip is measured by its raw indices and other shapes by their faces; whichever applies
    // must be nonzero and fit 32 bits.
    const u64 indices = raw_indices ? raw_indices : faces;
    if (vertices == 0 || vertices > most_vertices || indices == 0 || indices > most_vertices) return false;

    mesh.set_vertex_alloc_params_num_vertices(static_cast<size_t>(vertices));
    if (!mesh.alloc_vertex_data()) return false;
    const bool indexed =
        raw_indices ? mesh.alloc_face_data_v2(static_cast<size_t>(raw_indices), MESH_FACE_TRIANGLE_TYPE_STRIP)
                    : mesh.alloc_face_data(static_cast<size_t>(faces), false);
    data_ = mesh.get_mesh_data();
    if (!indexed || !data_) {
        mesh.free_mesh_data();
        data_ = nullptr;
        return false;
    }
    return true;
}

// Needs a successful begin(), as it uses data_ unchecked. The count is in indices, two per edge,
// so a grid cell with four edges takes 8.
bool ShapeWriter::begin_quad_edges(u64 count) {
    if (count > std::numeric_limits<u32>::max() || !data_->alloc_quad_edge_data(static_cast<size_t>(count))) {
        mesh_->free_mesh_data();
        return false;
    }
    return true;
}

ProceduralMesh::ProceduralMesh(NODE_TYPE type, VERTEX_FORMAT format) : Mesh(format) {
    set_type(type);
    update_build_state(true);
}

bool ProceduralMesh::params_changed() {
    update_build_state(true);
    return true;
}

bool ProceduralMesh::begin_rebuild() {
    // False here means that nothing is pending, not that a build failed.
    if (!get_build_state()) return false;
    update_build_state(false);
    // The bounds are those of the new geometry, not grown from the old.
    bounding_volume_get().reset_locals();
    bounding_volume_update_from_geometry_set_state(true);
    return true;
}

void ProceduralMesh::abandon_build() {
    free_mesh_data();
}

} // namespace omrin
