/*
 * Gives model loaders their common steps, from a file name to filled meshes. A loader checks the
 * extension, joins the name to its model directory and reads the text, either whole or in pieces
 * that end at line breaks. Materials live in the one MaterialMgr and are looked up there by name,
 * so models that use the same name share a material. A mesh has its storage allocated first,
 * because set_face_indices() writes only to faces that already exist. Failures come back as false,
 * null or an empty optional.
 */
#include "loaders/model_building.h"

#include "core/checked.h"
#include "core/file.h"
#include "platform/files.h"

#include <omrin/gpu/material_mgr.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace omrin {

namespace {

// Some editors open their text files with a byte-order mark, which is not part of the first line.
bool is_byte_order_mark(const void* text, size_t size) {
    constexpr u8 mark[] = {0xEF, 0xBB, 0xBF};
    return size >= 3 && std::memcmp(text, mark, 3) == 0;
}

} // namespace

bool has_model_extension(const char* filename, const char* extension) {
    if (!filename) return false;
    const size_t length = std::strlen(filename);
    // Five is one character, a dot and the extension, as in "a.obj"; a bare ".obj" is refused. It
    // also keeps `tail` inside the string.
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
    const bool marked = is_byte_order_mark(bytes->data(), bytes->size());
    return std::string(bytes->begin() + (marked ? 3 : 0), bytes->end());
}

bool read_text_file_in_pieces(const std::string& path, const std::function<void(std::string_view)>& visit) {
    // Pieces of this size stay in the cache between the read and the parse, and a large file is never held
    // whole.
    constexpr size_t piece_size = size_t(256) << 10;
    const File file = open_file(path.c_str(), "rb");
    if (!file) return false;
    const std::optional<size_t> size = platform::regular_file_size(file.get());
    if (!size) return false;

    std::vector<char> buffer;
    // An empty file gives an empty buffer, skips the loop and succeeds without a call to `visit`.
    if (!try_allocate([&] { buffer.resize(std::min(*size, piece_size)); })) return false;
    size_t unread = *size;
    size_t held = 0; // At the front of the buffer: the start of a line that the next read continues.
    bool first = true;
    while (unread > 0) {
        // The buffer is full of one unfinished line, so it doubles, or grows by what is left if
        // that is less: 256 KiB held with 100 KiB unread makes 356 KiB. This leaves room to read
        // at least one byte.
        if (held == buffer.size() && !try_allocate([&] { buffer.resize(held + std::min(held, unread)); }))
            return false;
        size_t count = std::min(unread, buffer.size() - held);
        if (std::fread(buffer.data() + held, 1, count, file.get()) != count) return false;
        unread -= count;
        if (first && is_byte_order_mark(buffer.data(), count)) {
            count -= 3;
            std::memmove(buffer.data(), buffer.data() + 3, count);
        }
        first = false;

        // Hand over every whole line. What was held has no break in it: the last one lies in the new bytes.
        const size_t filled = held + count;
        size_t end = filled;
        // After the last read the rest goes out even without a closing line break.
        if (unread > 0) {
            while (end > held && buffer[end - 1] != '\n' && buffer[end - 1] != '\r') --end;
            // No break among the new bytes: everything stays held, and the line grows with the
            // next read.
            if (end == held) end = 0;
        }
        // The view points into the buffer, which is overwritten next, so `visit` must copy what it
        // wants to keep.
        if (end > 0) visit(std::string_view(buffer.data(), end));
        held = filled - end;
        std::memmove(buffer.data(), buffer.data() + end, held);
    }
    return true;
}

std::string model_path(const Loader3D& loader, const char* filename) {
    return std::string(loader.get_model_dir()) + filename;
}

Material* find_or_create_material(const char* name, const std::function<void(Material&)>& setup) {
    if (!name) return nullptr;
    MaterialMgr& manager = MaterialMgr::get();
    // A material found here is returned as it is, without `setup`, so the first definition of a
    // name stands.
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
    // The mesh is not yet a child of the model; the caller adds it once filled, as build_part()
    // does.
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
    // Indices are narrowed here, so they must not exceed 65535.
    if (FaceU16* faces = data->get_faces_16()) {
        faces[face] = {static_cast<u16>(a), static_cast<u16>(b), static_cast<u16>(c)};
    } else if (FaceU32* wide = data->get_faces_32()) {
        wide[face] = {a, b, c};
    }
    data->indices_dirty = true;
}

void add_material_once(Mesh& mesh, Material* material) {
    // Compares by id, where add_material_once_by_name() compares by name.
    if (material && !mesh.get_material(material->get_id())) mesh.add_material(material);
}

} // namespace omrin
