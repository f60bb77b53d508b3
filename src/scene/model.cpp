/*
 * Groups child objects, draws them by passing the call on to each, and makes new meshes with the
 * group's allocation settings.
 */
#include <omrin/scene/model.h>

#include <omrin/scene/geometry/mesh.h>

#include "scene/child_objects.h"
#include "scene/scene_lists.h"

#include <omrin/scene/geometry/mesh.h>

namespace omrin {

Model::Model() {
    set_type(NODE_TYPE_MODEL);
}

Model::~Model() {
    // Takes the dying model out of the scene lists.
    scene_lists_forget(this);
}

void Model::render_geometry(Renderer* renderer) {
    for_each_child_object(this, [renderer](Object* child) { child->render_geometry(renderer); });
}

// Applies to meshes created afterwards.
void Model::set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) {
    alloc_params_ = params;
}

bool Model::get_separate_vertex_arrays_state() const {
    return alloc_params_.separate_arrays;
}

int Model::get_vertex_alignment() const {
    return alloc_params_.alignment;
}

// The caller receives the mesh, which is not attached to the model here.
Mesh* Model::create_mesh() const {
    auto* mesh = new Mesh;
    mesh->set_vertex_alloc_params(alloc_params_);
    return mesh;
}

Object* Model::create_object() const {
    return new Object;
}

} // namespace omrin
