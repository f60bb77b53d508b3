// What the model loaders share: which files they take, where those are, and how a mesh or material is made.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace omrin {

class Loader3D;
class Material;
class Mesh;
class Model;

/// Whether the name is long enough (5 characters) and ends in `extension` (three lower-case characters) in
/// any letter case. The character before the extension is not looked at.
bool has_model_extension(const char* filename, const char* extension);

/// The whole file as text, without a leading byte-order mark; nothing when it cannot be read.
std::optional<std::string> read_text_file(const std::string& path);

/// The file's text as read_text_file() gives it, handed to `visit` in pieces that each end at a line break
/// (CR or LF) unless it is the last; a long line comes whole. False when the file cannot be read, perhaps
/// after some pieces. What `visit` throws passes through.
bool read_text_file_in_pieces(const std::string& path, const std::function<void(std::string_view)>& visit);

/// Calls `visit` with each line, without its line break. CR, LF and CR LF all end a line.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        visit(text.substr(0, end));
        text.remove_prefix(end);
        if (!text.empty() && text[0] == '\r') text.remove_prefix(1);
        if (!text.empty() && text[0] == '\n') text.remove_prefix(1);
    }
}

/// The model directory followed directly by the name.
std::string model_path(const Loader3D& loader, const char* filename);

/// The material of that exact name in the material manager, or a new one there set up by `setup`. Null for
/// a null name.
Material* find_or_create_material(const char* name, const std::function<void(Material&)>& setup);

/// Adds the material to the model unless it holds one of the same name already.
void add_material_once_by_name(Model& model, Material* material);

/// A new mesh of the model, named, with `vertices` default vertices and `faces` zeroed triangles. Null, with
/// nothing left over, when the storage cannot be allocated.
Mesh* create_sized_mesh(Model& model, const char* name, size_t vertices, size_t faces);

/// Sets a face's three indices, in the face array of the width that the store chose.
void set_face_indices(Mesh& mesh, size_t face, u32 a, u32 b, u32 c);

/// Adds the material to the mesh unless it holds it already.
void add_material_once(Mesh& mesh, Material* material);

} // namespace omrin
