/// \file
/// The built-in loader of 3DS files.
#pragma once

#include <omrin/core/base.h>
#include <omrin/loaders/loader_3d.h>

namespace omrin {

/// The core loader plug-in "omrin_plugin_core_lib3ds": materials, meshes and cameras of a 3DS file.
///
/// The file name must be at least 5 characters long and end in "3ds", in any letter case. The file's Z-up
/// coordinates become Y-up as (x, z, -y). Materials are taken from the material manager by exact name, or
/// created there; texture file names are only queued on them (see
/// Material::async_loading_add_texture_filename). Texture coordinates are kept as (u, v): the file's v = 0 is
/// the bottom of its image and the uploaded texture's v = 0 the image's top row, so a program that samples
/// (u, 1 - v) shows the textures upright. Each mesh is placed by its instance node, starting from the
/// file's own vertices, and has unit vertex and face normals. Materials, meshes, nodes and cameras come in
/// the order of the file, nodes depth first; a node of another kind, such as a camera or light node, is
/// skipped together with the nodes below it. A file without mesh instance nodes places each of its meshes
/// once. The key frames are evaluated at time 0: a track of more than 10,000 keys is cut down to the keys
/// that this needs, and a file with a key frame numbered beyond 2^23 either side of 0 is refused. A file that
/// is damaged anywhere the loader reads gives false and leaves nothing behind, neither in the model nor in
/// the material manager. Nothing is logged and nothing is kept between loads.
///
/// Each camera of the file becomes a perspective camera with aspect 1.333 and the file's field of view and
/// depth range. A near range that is 0, negative or not finite, as modelling programs often write, becomes a
/// thousandth of the far range, at most 1, so that (0, 5000) gives (1, 5000) and (0, 0.5) gives
/// (0.0005, 0.5). A far range that is not finite, or not above the near range then used, keeps the whole
/// default range, near 1 and far 1000, as does a camera without ranges.
class OMRIN_API Loader3D_Lib3ds : public Loader3D {
public:
    /// \name What one load reads from the file
    /// Filled and freed within a call.
    ///@{
    struct MaterialRecord;
    struct MeshRecord;
    struct CameraRecord;
    ///@}

    Loader3D_Lib3ds();
    ~Loader3D_Lib3ds() override;

    /// Adds the file's meshes to the model as children, with their materials. False for a null model.
    bool load_model(Model* model, const char* filename) override;

    /// `options` picks "material", "mesh" and "camera" by substring: the meshes go into a new model of the
    /// scene, the cameras into the scene, the materials into that model or, without "mesh", into the manager
    /// alone. A null text picks nothing. False for a null scene.
    bool load_scene(Scene* scene, const char* filename, const char* options) override;
};

} // namespace omrin
