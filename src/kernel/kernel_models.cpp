// The kernel's model loading through the loader plug-ins, and its CPU lighting of one vertex.
#include <omrin/kernel/kernel.h>
#include <omrin/kernel/shortcuts.h>

#include "kernel/kernel_data.h"

#include <omrin/core/plugin_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/light.h>
#include <omrin/scene/model.h>
#include <omrin/scene/object.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace omrin {
namespace {

// Upper limit on the characters compared in a plug-in name; names that differ only after the first
// 127 count as equal.
constexpr size_t plugin_name_length = 127;

// Runs one loader on the model. A null loader counts as a failed load, so callers can pass the
// result of a failed cast or lookup straight in. Loaders are shared between calls, so both
// directories are set again before each load.
bool try_loader(Loader3D* loader, Model* model, const char* file, const char* model_dir,
                const char* resource_dir) {
    if (!loader) return false;
    loader->set_model_dir(model_dir);
    loader->set_resource_dir(resource_dir);
    return loader->load_model(model, file);
}

Model* new_model(const MeshDataVertexAttribsAllocParams& params) {
    auto* model = new Model;
    // Set before any loader sees the model, so that the parameters are in place when its meshes
    // are filled.
    model->set_mesh_vertex_alloc_params(params);
    return model;
}

// The model when `load` filled it; otherwise it is deleted.
template <typename Load>
Model* load_into_new_model(const MeshDataVertexAttribsAllocParams& params, Load load) {
    // The model belongs to this function until load returns true; then ownership passes to the
    // caller, who gets a raw pointer to delete.
    Model* model = new_model(params);
    if (load(model)) return model;
    delete model;
    return nullptr;
}

// Walks the 3D loader plug-ins by index until the manager returns null. The first name match ends
// the search, even if the cast then gives null. The loader returned is borrowed from the plug-in
// manager and must not be deleted.
Loader3D* first_loader_named(const char* name) {
    PluginMgr* plugins = PluginMgr::get();
    for (size_t i = 0; Plugin* plugin = plugins->get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, i); ++i) {
        if (std::strncmp(plugin->get_name(), name, plugin_name_length) == 0)
            return dynamic_cast<Loader3D*>(plugin);
    }
    return nullptr;
}

// The scene belongs to the caller and is not deleted when loading fails, unlike the models above.
bool load_scene_with(Loader3D* loader, Scene* scene, const char* file, const char* model_dir,
                     const char* resource_dir) {
    if (!loader || !scene || !file) return false;
    loader->set_model_dir(model_dir);
    loader->set_resource_dir(resource_dir);
    return loader->load_scene(scene, file, "material + mesh + camera");
}

// Scales x, y and z to unit length and leaves w alone: (3, 0, 4, 1) has length 5 and becomes (0.6,
// 0, 0.8, 1). A zero vector stays zero instead of being divided by zero.
vec4 normalized_xyz(vec4 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0F) return {0, 0, 0, v.w};
    return {v.x / length, v.y / length, v.z / length, v.w};
}

} // namespace

Model* Kernel::load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char* model_dir, const char* resource_dir) {
    if (!file) return nullptr;
    return load_into_new_model(params, [&](Model* model) {
        PluginMgr* plugins = PluginMgr::get();
        // Offers the file to each 3D loader in index order, and the first to succeed ends the
        // search. All attempts work on the same model object. With no loader registered the loop
        // does not run, and the new model is deleted.
        for (size_t i = 0; Plugin* plugin = plugins->get_plugin_by_type(PLUGIN_TYPE_LOADER_3D, i); ++i) {
            if (try_loader(dynamic_cast<Loader3D*>(plugin), model, file, model_dir, resource_dir))
                return true;
        }
        return false;
    });
}

Model* Kernel::load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                           const char* model_dir, const char* resource_dir) {
    // The slot is null while the built-in loader is not registered, in which case no model is
    // allocated.
    Loader3D* loader = data_->core_loaders[core_loader_3ds];
    if (!file || !loader) return nullptr;
    return load_into_new_model(
        params, [&](Model* model) { return try_loader(loader, model, file, model_dir, resource_dir); });
}

Model* Kernel::load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                        const char* model_dir, const char* resource_dir) {
    if (!file) return nullptr;
    Loader3D* chosen = nullptr;
    // Picks the built-in OBJ loader whose plug-in name equals the selected name. If both matched,
    // the later one, core_loader_obj_v2, would win. If neither does, chosen stays null, try_loader
    // fails and the caller gets null.
    for (const CoreLoader which : {core_loader_obj, core_loader_obj_v2}) {
        Loader3D* loader = data_->core_loaders[which];
        if (loader && data_->obj_loader_name == loader->get_name()) chosen = loader;
    }
    return load_into_new_model(
        params, [&](Model* model) { return try_loader(chosen, model, file, model_dir, resource_dir); });
}

Model* Kernel::load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                        const char* model_dir, const char* resource_dir) {
    if (!file) return nullptr;
    // Looked up by name on each call, since there is no built-in slot for this loader; if none is
    // found, the result is null.
    Loader3D* loader = first_loader_named("FBX");
    return load_into_new_model(
        params, [&](Model* model) { return try_loader(loader, model, file, model_dir, resource_dir); });
}

bool Kernel::load_scene_from_file_lib3ds_v1(Scene* scene, const char* file, const char* model_dir,
                                            const char* resource_dir) {
    return load_scene_with(data_->core_loaders[core_loader_3ds], scene, file, model_dir, resource_dir);
}

bool Kernel::load_scene_from_file_fbx_v1(Scene* scene, const char* file, const char* model_dir,
                                         const char* resource_dir) {
    return load_scene_with(first_loader_named("FBX"), scene, file, model_dir, resource_dir);
}

void Kernel::set_current_3d_obj_loader_name(const char* name) {
    // The name is not checked here; an unknown one shows up only when the next OBJ load returns
    // null. A null name keeps the current choice.
    if (name) data_->obj_loader_name = name;
}

const char* Kernel::get_current_3d_obj_loader_name() const {
    // Points into the kernel's own string, so the pointer may dangle after the next change of
    // name; copy it to keep it.
    return data_->obj_loader_name.c_str();
}

bool Kernel::compute_object_vertex_color(Object* object, size_t vertex_index, vec4& color, Material* material,
                                         Light* light, bool clamp) {
    if (!object) return false;
    // The default vector is only a placeholder: without a light, the second version does not read
    // the position.
    const vec4 light_position = light ? light->get_absolute_position() : vec4();
    return compute_object_vertex_color_v2(object, object->get_absolute_transform(), vertex_index, color,
                                          material, light, light_position, clamp);
}

// Lights one vertex on the CPU with an ambient and a diffuse term, using the given matrix and
// light position instead of the object's and light's own. A null light or material counts as all
// ones. On false, color is left untouched.
bool Kernel::compute_object_vertex_color_v2(Object* object, const mat4& model_matrix, size_t vertex_index,
                                            vec4& color, Material* material, Light* light,
                                            const vec4& light_position, bool clamp) {
    if (!object) return false;
    // Only interleaved stores hand out a vertex record; the others give a copy of it.
    Vertex vertex;
    if (const Vertex* record = object->get_vertex(vertex_index)) {
        vertex = *record;
    } else if (vertex_index < object->get_num_vertices()) {
        // The index is checked against the vertex count first, so an index out of range returns
        // false without asking for a copy.
        vertex = object->get_vertex_v2(vertex_index);
    } else {
        return false;
    }

    const vec4 c = vertex.color;
    // These values stand when there is no light: full ambient and diffuse, no falloff, and a
    // surface facing the light head on.
    vec4 light_ambient = vec4::ONE;
    vec4 light_diffuse = vec4::ONE;
    float attenuation = 1;
    float cosine = 1;
    if (light) {
        light_ambient = light->get_ambient();
        light_diffuse = light->get_diffuse();
        const vec4 position = model_matrix * vertex.position;
        // Runs from the light to the vertex in the space of model_matrix, so light_position must
        // be in that same space. Its length is needed for the falloff before it is normalized.
        vec4 d(position.x - light_position.x, position.y - light_position.y, position.z - light_position.z,
               0);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Linear falloff, from 1 at the light to 0 at its radius and beyond. With radius 10 and
        // distance 4 it is 1 - 0.1 * 4 = 0.6.
        attenuation = std::clamp(1.0F - (1.0F / light->get_radius()) * distance, 0.0F, 1.0F);
        d = normalized_xyz(d);
        const vec4 normal = normalized_xyz(model_matrix * vertex.normal);
        // Negated because d points away from the light: with d = (0, 0, -1) and normal (0, 0, 1)
        // the dot product is -1 and the cosine 1.
        cosine = -(d.x * normal.x + d.y * normal.y + d.z * normal.z);
    }
    const vec4 ambient = material ? material->get_ambient() : vec4::ONE;
    const vec4 diffuse = material ? material->get_diffuse() : vec4::ONE;

    // The vertex color scales only the ambient term. With ambient 0.2, c.x 0.5, diffuse 0.8, both
    // light colors 1, cosine 0.5 and attenuation 0.6, x is (0.1 + 0.4) * 0.6 = 0.3.
    color.x = (ambient.x * c.x * light_ambient.x + diffuse.x * light_diffuse.x * cosine) * attenuation;
    color.y = (ambient.y * c.y * light_ambient.y + diffuse.y * light_diffuse.y * cosine) * attenuation;
    color.z = (ambient.z * c.z * light_ambient.z + diffuse.z * light_diffuse.z * cosine) * attenuation;
    color.w = (ambient.w * c.w * light_ambient.w + 1) * attenuation;
    // Sums can exceed 1: a white vertex with neither light nor material gives 1 + 1 = 2 per
    // channel, which clamping brings down to 1. Callers who pass false get the raw sum.
    if (clamp) color.clamp(0, 1);
    return true;
}

namespace aux {

// The functions in aux go through the one kernel instance, so they share its built-in loaders and
// its selected OBJ loader name. A returned model is the caller's to delete.
Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                            const char* model_dir, const char* resource_dir) {
    return Kernel::get()->load_model_from_file(params, file, model_dir, resource_dir);
}

Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                   const char* model_dir, const char* resource_dir) {
    return Kernel::get()->load_model_from_file_lib3ds(params, file, model_dir, resource_dir);
}

Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                const char* model_dir, const char* resource_dir) {
    return Kernel::get()->load_model_from_file_obj(params, file, model_dir, resource_dir);
}

Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                const char* model_dir, const char* resource_dir) {
    return Kernel::get()->load_model_from_file_fbx(params, file, model_dir, resource_dir);
}

bool compute_object_vertex_color(Object* object, size_t vertex_index, vec4& color, Material* material,
                                 Light* light, bool clamp) {
    return Kernel::get()->compute_object_vertex_color(object, vertex_index, color, material, light, clamp);
}

bool compute_object_vertex_color_v2(Object* object, const mat4& model_matrix, size_t vertex_index,
                                    vec4& color, Material* material, Light* light, const vec4& light_position,
                                    bool clamp) {
    return Kernel::get()->compute_object_vertex_color_v2(object, model_matrix, vertex_index, color, material,
                                                         light, light_position, clamp);
}

} // namespace aux
} // namespace omrin
