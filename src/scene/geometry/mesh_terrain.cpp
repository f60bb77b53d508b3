/*
 * Turns a square texture of three bytes per pixel into a height-mapped grid of triangles centred
 * on the origin. Setting the parameters only records them and asks for a rebuild; the build then
 * walks the grid and looks up a height for each vertex. The first lookup converts the texture to a
 * table of brightness values, which later lookups read and the cleanup empties.
 */
#include <omrin/scene/geometry/mesh_terrain.h>

#include <omrin/gpu/texture.h>

#include "core/checked.h"
#include "scene/geometry/shape_writer.h"

#include <algorithm>

namespace omrin {

MeshTerrain::MeshTerrain() : MeshTerrain(VERTEX_FORMAT_DEFAULT) {}

MeshTerrain::MeshTerrain(VERTEX_FORMAT format) : ProceduralMesh(NODE_TYPE_MESH_TERRAIN, format) {}

bool MeshTerrain::set_build_params(Texture* height_map, int segments, float height_scale, float half_size,
                                   float floor) {
    height_map_ = height_map;
    // A count below 1 is stored as 0, which _build_terrain() refuses; a plain cast would turn -1
    // into a huge grid.
    segments_ = segments < 1 ? 0 : static_cast<u32>(segments);
    height_scale_ = height_scale;
    half_size_ = half_size;
    floor_ = floor;
    return params_changed();
}

bool MeshTerrain::build(Node* /*node*/) {
    return build_with(&MeshTerrain::_build_terrain);
}

bool MeshTerrain::_cleanup(Renderer* renderer) {
    heights_ = {};
    map_width_ = 0;
    return Mesh::_cleanup(renderer);
}

bool MeshTerrain::init_terrain_buffer(Texture* texture) {
    // The map must be square because map_width_ alone serves as row length and row count.
    if (!texture || texture->get_width() != texture->get_height()) return false;
    const PIXEL_FORMAT format = texture->get_pixel_format();
    if (format != PF_RGB_U8 && format != PF_BGR_U8) return false;
    map_width_ = texture->get_width();
    heights_ = {};
    const u8* pixels = texture->get_pixmap_u8_ptr();
    if (!pixels || map_width_ == 0) return false;

    // Brightness, from the bytes in memory order whatever the format says of them.
    if (!try_allocate([&] { heights_.resize(map_width_ * map_width_); })) return false;
    for (size_t p = 0; p < heights_.size(); ++p) {
        // Pixels are read as packed triples, with no padding between rows.
        const u8* pixel = pixels + 3 * p;
        // The weights add up to 1, so a height lies between 0 and 1 before scaling: bytes 255, 0,
        // 0 give 0.3.
        heights_[p] = pixel[0] / 255.0f * 0.3f + pixel[1] / 255.0f * 0.59f + pixel[2] / 255.0f * 0.11f;
    }
    return true;
}

float MeshTerrain::elevation(u32 x, u32 z) {
    // With no usable map each height is 0, and the build still succeeds, giving a flat terrain at
    // 0 or at floor_ if that is higher.
    if (heights_.empty() && !init_terrain_buffer(height_map_)) return 0;
    const auto n = static_cast<float>(segments_);
    const auto last = static_cast<float>(map_width_ - 1);
    // Takes one sample without blending neighbours: for 100 segments and a map 256 wide, z = 50
    // gives 0.5 * 255 = 127.5, so row 127.
    const auto row = static_cast<size_t>(static_cast<float>(z) / n * last);
    const auto column = static_cast<size_t>(static_cast<float>(x) / n * last);
    // The limits keep a rounded-up row or column inside the table.
    const size_t at = std::min(row, map_width_ - 1) * map_width_ + std::min(column, map_width_ - 1);
    return height_scale_ * heights_[at];
}

bool MeshTerrain::_build_terrain() {
    const u32 n = segments_;
    if (n == 0) return false;
    // With a half size of 10 and 4 segments the step is 5, and the vertices lie at -10, -5, 0, 5
    // and 10.
    const float step = half_size_ * 2 / static_cast<float>(n);
    // Both faces share the diagonal from corner 0 to corner 3 and are wound so that flat ground
    // faces up, towards +y.
    const GridPattern pattern{{{{0, 3, 1}, {0, 2, 3}}}, grid_edges_up_first};
    return build_grid(*this, n, n, pattern, [&](ShapeWriter& writer, u32 index, u32 i, u32 j) {
        // The column j runs along x and the row i along z, hence the swapped order.
        const float height = elevation(j, i);
        const vec3 position(static_cast<float>(j) * step - half_size_, height > floor_ ? height : floor_,
                            static_cast<float>(i) * step - half_size_);
        writer.vertex_without_normal(index, position,
                                     vec4(static_cast<float>(j) / static_cast<float>(n),
                                          static_cast<float>(i) / static_cast<float>(n), 1, 1));
    });
}

} // namespace omrin
