/// \file
/// The object that groups the meshes of a loaded file.
#pragma once

#include <omrin/core/base.h>
#include <omrin/scene/geometry/mesh_params.h>
#include <omrin/scene/object.h>

namespace omrin {

class Mesh;

/// An object whose children make up one model, and that decides how their vertices are stored.
class OMRIN_API Model : public Object {
public:
    Model();
    ~Model() override;

    /// Runs render_geometry() on each child that is an Object: no material is bound, no matrix sent.
    void render_geometry(Renderer* renderer) override;

    /// \name Vertex storage
    /// Applies to the meshes created from then on.
    ///@{
    void set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    bool get_separate_vertex_arrays_state() const;
    int get_vertex_alignment() const;
    ///@}

    /// \name Making parts
    /// The new node has no reference and no parent: the caller adds it as a child, or releases it.
    ///@{
    Mesh* create_mesh() const;
    Object* create_object() const;
    ///@}

private:
    MeshDataVertexAttribsAllocParams alloc_params_;
};

} // namespace omrin
