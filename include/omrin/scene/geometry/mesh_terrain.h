/// \file
/// A ready-made mesh whose heights come from a texture.
#pragma once

#include <omrin/scene/geometry/procedural_mesh.h>

#include <vector>

namespace omrin {

class Texture;

/// A square grid centred in the XZ plane and raised by the brightness of a height map, with quad edges.
///
/// It does not build until it has been given its parameters. It has no normals until
/// `compute_faces_normal` and `compute_vertices_normal` have run.
class OMRIN_API MeshTerrain : public ProceduralMesh {
public:
    MeshTerrain();
    explicit MeshTerrain(VERTEX_FORMAT format);

    /// The terrain keeps the first height map it could read: a rebuild with another texture still shows the
    /// first one's heights, until `cleanup`.
    ///
    /// \param height_map   A square 8-bit RGB or BGR texture that still has its pixels; any other gives
    ///                     height 0 everywhere. No reference is taken, so it must live until the build.
    /// \param segments     Cells along each side. Below 1 the terrain does not build.
    /// \param height_scale The height of a white pixel.
    /// \param half_size    Distance from the centre to each side.
    /// \param floor        No vertex lies lower.
    bool set_build_params(Texture* height_map, int segments, float height_scale, float half_size,
                          float floor);

    bool build(Node* node = nullptr) override;

protected:
    bool _cleanup(Renderer* renderer) override;

private:
    bool _build_terrain();
    bool init_terrain_buffer(Texture* texture);
    float elevation(u32 x, u32 z);

    u32 segments_ = 0;
    float height_scale_ = 0;
    float half_size_ = 0;
    float floor_ = 0;
    Texture* height_map_ = nullptr;
    size_t map_width_ = 0;
    std::vector<float> heights_;
};

} // namespace omrin
