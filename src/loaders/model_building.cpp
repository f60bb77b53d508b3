#include "loaders/model_building.h"

#include "core/file.h"

#include <omrin/gpu/material_mgr.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace omrin {

bool has_model_extension(const char* filename, const char* extension) {
    if (!filename) return false;
    const size_t length = std::strlen(filename);
    if (length < 5) return false;
    const char* tail = filename + length - 3;
    for (size_t i = 0; i < 3; ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != extension[i]) return false;
    }
    return true;
}

std::optional<std::string> read_text_file(const std::string& path) {
    std::optional<std::vector<u8>> bytes = read_file(path.c_str());
    if (!bytes) return std::nullopt;
    // Some editors open their text files with a byte-order mark, which is not part of the first line.
    constexpr u8 mark[] = {0xEF, 0xBB, 0xBF};
    const bool marked = bytes->size() >= 3 && std::equal(mark, mark + 3, bytes->begin());
    return std::string(bytes->begin() + (marked ? 3 : 0), bytes->end());
}

std::string model_path(const Loader3D& loader, const char* filename) {
    return std::string(loader.get_model_dir()) + filename;
}

Material* find_or_create_material(const char* name, const std::function<void(Material&)>& setup) {
    if (!name) return nullptr;
    MaterialMgr& manager = MaterialMgr::get();
    if (auto* found = dynamic_cast<Material*>(manager.get_resource(name))) return found;
    Material* material = manager.create_material(name);
    if (material && setup) setup(*material);
    return material;
}

void add_material_once_by_name(Model& model, Material* material) {
    if (material && !model.get_material_by_name(material->get_name())) model.add_material(material);
}

Mesh* create_sized_mesh(Model& model, const char* name, size_t vertices, size_t faces) {
    Mesh* mesh = model.create_mesh();
    if (!mesh) return nullptr;
    mesh->set_name(name);
    mesh->set_vertex_alloc_params_num_vertices(vertices);
    if (!mesh->alloc_vertex_data() || !mesh->alloc_face_data(faces)) {
        mesh->release();
        return nullptr;
    }
    return mesh;
}

void set_face_indices(Mesh& mesh, size_t face, u32 a, u32 b, u32 c) {
    MeshData* data = mesh.get_mesh_data();
    if (!data || face >= data->get_num_faces()) return;
    if (FaceU16* faces = data->get_faces_16()) {
        faces[face] = {static_cast<u16>(a), static_cast<u16>(b), static_cast<u16>(c)};
    } else if (FaceU32* wide = data->get_faces_32()) {
        wide[face] = {a, b, c};
    }
    data->indices_dirty = true;
}

void add_material_once(Mesh& mesh, Material* material) {
    if (material && !mesh.get_material(material->get_id())) mesh.add_material(material);
}

} // namespace omrin
