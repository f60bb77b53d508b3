/// \file
/// The two built-in loaders of Wavefront OBJ files and their MTL material libraries.
///
/// Both keep the texture coordinates as the file gives them, v = 0 at the bottom of the image, while the
/// uploaded texture holds the image's top row at v = 0: a program that samples (u, 1 - v) shows the textures
/// upright. A file of points or lines only, which the own reader refuses, gives ObjLoaderV2 a model without
/// meshes.
#pragma once

#include <omrin/core/base.h>
#include <omrin/loaders/loader_3d.h>

namespace omrin {

/// The core loader plug-in "ObjLoaderV1", the library's own reader: one mesh of unshared triangles per group.
///
/// The file name must be at least 5 characters long and end in "obj", in any letter case. Coordinates are
/// taken as they stand, in any C locale. Polygons of any size are split into fans; a negative index counts
/// back from the last element read, and an index out of range reads a zero entry. Materials are taken from
/// the material manager by exact name, or created there with the MTL file's colours; texture file names are
/// only queued on them. An MTL file that cannot be opened leaves the defaults. False, with nothing built,
/// when the file has no position or no face. Nothing is logged.
class OMRIN_API Loader3D_OBJ : public Loader3D {
public:
    /// \name What one load reads from the file
    ///@{
    struct ObjFile;
    struct ObjTriangle;
    struct ObjGroup;
    struct ObjMaterial;
    ///@}

    Loader3D_OBJ();
    ~Loader3D_OBJ() override;

    /// False also for a null model.
    bool load_model(Model* model, const char* filename) override;

    /// Always false.
    bool load_scene(Scene* scene, const char* filename, const char* options) override;
};

/// The core loader plug-in "ObjLoaderV2": one indexed mesh and one material per shape of the file.
///
/// Accepts the same names as ObjLoaderV1. Vertices that faces share stay shared; texture coordinates read as
/// (u, v, 1, 1). The meshes carry no material: the materials go to the model, taken from the manager by name
/// or created there with their textures queued. Indices out of range, or a file that cannot be read, give
/// false with nothing added. A summary of what was read is logged at info level.
class OMRIN_API Loader3D_OBJ_V2 : public Loader3D {
public:
    Loader3D_OBJ_V2();
    ~Loader3D_OBJ_V2() override;

    /// False also for a null model.
    bool load_model(Model* model, const char* filename) override;

    /// Always false.
    bool load_scene(Scene* scene, const char* filename, const char* options) override;
};

} // namespace omrin
