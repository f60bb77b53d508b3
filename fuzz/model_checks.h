// What the model fuzzers share: a folder of their own for the files that they write, and what they do with
// a model that loaded: build it, bound it, and pick each of its meshes with a ray through the middle of its
// bounding sphere.
#pragma once

#include <omrin/gpu/material_mgr.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>
#include <omrin/scene/ray.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace omrin::fuzz {

/// A new empty folder under the temporary one, with its trailing separator.
inline std::string new_folder(const char* name) {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/" + name + ".XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

/// Writes `size` bytes as the whole of a file.
inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) std::abort();
}

inline void build_bound_and_pick(Model& model) {
    model.build(nullptr);
    model.bounding_volume_compute(nullptr);
    for (size_t i = 0; i < model.get_num_children(); ++i) {
        auto* mesh = dynamic_cast<Mesh*>(model.get_child(i));
        if (!mesh) continue;
        mesh->bounding_volume_compute(nullptr);
        const vec4& center = mesh->get_bounding_sphere_center();
        const float radius = mesh->get_bounding_sphere_radius();
        const Ray ray(vec4(center.x, center.y, center.z + radius + 1, 1), vec4(0, 0, -1, 0));
        RayObjectIntersection result;
        RayCaster::cast_ray_object_v2(ray, mesh, result, false);
        RayObjectIntersection pretested;
        RayCaster::cast_ray_object_v2(ray, mesh, pretested, true);
        // The pretest never loses a hit, and a hit names a face of the mesh.
        if (result.hit && !pretested.hit && std::isfinite(radius)) std::abort();
        if (result.hit && (result.object != mesh || result.face_index >= mesh->get_num_faces())) std::abort();
    }
}

/// The same for a model that a load made, which has no reference; it is then released.
inline void build_bound_pick_and_release(Model* model) {
    if (!model) return;
    model->add_ref();
    build_bound_and_pick(*model);
    model->release();
}

/// Releases what a load left in the material manager, so that one input does not meet another's materials.
inline void release_materials() {
    MaterialMgr::get().release_all_resources();
}

} // namespace omrin::fuzz
