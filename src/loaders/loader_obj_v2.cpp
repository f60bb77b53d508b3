// The second OBJ loader, which leaves the parsing to tinyobjloader.
#include <omrin/loaders/loader_obj.h>

#include "core/checked.h"
#include "core/file.h"
#include "loaders/model_building.h"

#include <omrin/gpu/material.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>

#include <tiny_obj_loader.h>

#include <cstdio>
#include <exception>
#include <map>
#include <sstream>
#include <tuple>

namespace omrin {
namespace {

// The parser takes "Tr" as the complement of "d". Ours takes it as it stands, so a material whose only
// opacity is a "Tr" line has that line read as a "d" line; where "d" is given too, "d" wins either way.
// Lines end as the parser ends them, at CR, LF or CR LF.
std::string tr_as_dissolve(const std::string& text) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::string_view line) { lines.emplace_back(line); });

    const auto keyword = [](const std::string& line) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        return word;
    };
    std::string out;
    for (size_t start = 0; start < lines.size();) {
        size_t end = start + 1;
        while (end < lines.size() && keyword(lines[end]) != "newmtl") ++end;
        bool has_d = false;
        for (size_t i = start; i < end; ++i) has_d = has_d || keyword(lines[i]) == "d";
        for (size_t i = start; i < end; ++i) {
            std::string line = lines[i];
            if (!has_d && keyword(line) == "Tr") line.replace(line.find("Tr"), 2, "d");
            out += line + "\n";
        }
        start = end;
    }
    return out;
}

class MtlReader : public tinyobj::MaterialReader {
public:
    explicit MtlReader(std::string directory) : directory_(std::move(directory)) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warn, std::string* err) override {
        const std::optional<std::string> text = read_text_file(directory_ + name);
        if (!text) {
            if (warn) *warn += "Material file [ " + name + " ] not found.\n";
            return false;
        }
        std::istringstream stream(tr_as_dissolve(*text));
        tinyobj::LoadMtl(names, materials, &stream, warn, err);
        return true;
    }

private:
    std::string directory_;
};

// One mesh to be: a run of faces of one shape that share a material, with its own vertices.
struct Part {
    std::string name;
    int material_id = -1;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texcoords;
    std::vector<u32> indices;
    Material* material = nullptr;
};

bool index_in_range(int index, size_t values, size_t size, bool optional) {
    if (index < 0) return optional && index == -1;
    return static_cast<size_t>(index) < values / size;
}

void add_vertex(const tinyobj::attrib_t& attrib, const tinyobj::index_t& index, u32 vertex, Part& part) {
    const auto v = static_cast<size_t>(index.vertex_index);
    const auto copy = [](const std::vector<tinyobj::real_t>& from, size_t start, size_t count,
                         std::vector<float>& to) {
        to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(start),
                  from.begin() + static_cast<std::ptrdiff_t>(start + count));
    };
    copy(attrib.vertices, 3 * v, 3, part.positions);
    // A vertex without a normal or texture coordinate, among others with, takes zeros.
    if (index.normal_index >= 0) {
        const auto n = static_cast<size_t>(index.normal_index);
        part.normals.resize(3 * size_t{vertex});
        copy(attrib.normals, 3 * n, 3, part.normals);
    }
    if (index.texcoord_index >= 0) {
        const auto t = static_cast<size_t>(index.texcoord_index);
        part.texcoords.resize(2 * size_t{vertex});
        copy(attrib.texcoords, 2 * t, 2, part.texcoords);
    }
}

// Splits each shape at its changes of material and gives each part per-vertex lists. Nothing when a face
// names an element that the file does not have.
std::optional<std::vector<Part>> split_shapes(const tinyobj::attrib_t& attrib,
                                              const std::vector<tinyobj::shape_t>& shapes) {
    std::vector<Part> parts;
    for (const tinyobj::shape_t& shape : shapes) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        std::map<std::tuple<int, int, int>, u32> vertices;
        std::vector<u32> face_vertices;
        size_t offset = 0;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            const size_t corners = mesh.num_face_vertices[face];
            if (!fits_range(offset, corners, mesh.indices.size())) return std::nullopt;
            const int material = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
            if (parts.empty() || face == 0 || parts.back().material_id != material) {
                Part& part = parts.emplace_back();
                part.name = shape.name;
                part.material_id = material;
                vertices.clear();
            }
            Part& part = parts.back();
            face_vertices.clear();
            for (size_t c = 0; c < corners; ++c) {
                const tinyobj::index_t& index = mesh.indices[offset + c];
                if (!index_in_range(index.vertex_index, attrib.vertices.size(), 3, false) ||
                    !index_in_range(index.normal_index, attrib.normals.size(), 3, true) ||
                    !index_in_range(index.texcoord_index, attrib.texcoords.size(), 2, true))
                    return std::nullopt;
                const auto key =
                    std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
                auto [found, added] = vertices.emplace(key, static_cast<u32>(part.positions.size() / 3));
                if (added) add_vertex(attrib, index, found->second, part);
                face_vertices.push_back(found->second);
            }
            // Polygons become fans, as the library's own reader makes them.
            for (size_t c = 1; c + 1 < face_vertices.size(); ++c)
                part.indices.insert(part.indices.end(),
                                    {face_vertices[0], face_vertices[c], face_vertices[c + 1]});
            offset += corners;
        }
    }
    for (Part& part : parts) {
        const size_t count = part.positions.size() / 3;
        if (!part.normals.empty()) part.normals.resize(3 * count);
        if (!part.texcoords.empty()) part.texcoords.resize(2 * count);
    }
    return parts;
}

void build_part(const Part& part, Model& model) {
    const size_t count = part.positions.size() / 3;
    Mesh* mesh = create_sized_mesh(model, part.name.c_str(), count, part.indices.size() / 3);
    if (!mesh) return;
    MeshData& data = *mesh->get_mesh_data();
    for (size_t i = 0; i < count; ++i) {
        data.set_position(
            i, vec4(part.positions[3 * i], part.positions[3 * i + 1], part.positions[3 * i + 2], 1));
        if (!part.normals.empty())
            data.set_normal(i, vec3(part.normals[3 * i], part.normals[3 * i + 1], part.normals[3 * i + 2]));
        if (!part.texcoords.empty())
            data.set_uv0(i, vec4(part.texcoords[2 * i], part.texcoords[2 * i + 1], 1, 1));
        data.set_color(i, vec4::ONE);
    }
    for (size_t face = 0; face < part.indices.size() / 3; ++face)
        set_face_indices(*mesh, face, part.indices[3 * face], part.indices[3 * face + 1],
                         part.indices[3 * face + 2]);
    model.add_child(mesh);
}

/// Skin weights are not read, and the parser turns a joint number beyond the range of int into one, which is
/// undefined: their lines become comments before it sees them. Lines end at CR or LF, as the parser takes
/// them.
void comment_out_skin_weights(std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
        size_t start = at;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
        if (text.compare(start, 2, "vw") == 0 && start + 2 < text.size() &&
            (text[start + 2] == ' ' || text[start + 2] == '\t'))
            text[start] = '#';
    }
}

} // namespace

Loader3D_OBJ_V2::Loader3D_OBJ_V2() {
    describe_built_in_loader("ObjLoaderV2", "OBJ 3D loader (core plugin).");
}

Loader3D_OBJ_V2::~Loader3D_OBJ_V2() = default;

bool Loader3D_OBJ_V2::load_model(Model* model, const char* filename) {
    if (!model || !has_model_extension(filename, "obj")) return false;
    std::optional<std::string> text = read_text_file(model_path(*this, filename));
    if (!text) return false;
    comment_out_skin_weights(*text);

    std::optional<std::vector<Part>> parts;
    std::vector<tinyobj::material_t> records;
    // The parser is not ours: whatever it throws, memory running out among it, is a file not read.
    const auto parse = [&] {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::string warnings;
        std::string errors;
        std::istringstream stream(*text);
        MtlReader mtl(get_model_dir());
        // Warnings, such as a missing material file, leave the load to go on.
        if (tinyobj::LoadObj(&attrib, &shapes, &records, &warnings, &errors, &stream, &mtl, false, false) &&
            errors.empty())
            parts = split_shapes(attrib, shapes);
    };
    try {
        parse();
    } catch (const std::exception&) {
        return false;
    }
    if (!parts) return false;

    // What a shape without a material takes: the parser's defaults, under an empty name.
    tinyobj::material_t none{};
    none.shininess = 1;
    none.dissolve = 1;
    tracef("Number of meshes: %d", static_cast<int>(parts->size()));
    for (size_t i = 0; i < parts->size(); ++i) {
        Part& part = (*parts)[i];
        const bool has_record =
            part.material_id >= 0 && static_cast<size_t>(part.material_id) < records.size();
        const tinyobj::material_t& record =
            has_record ? records[static_cast<size_t>(part.material_id)] : none;
        const long index = static_cast<long>(i);
        tracef("meshes[%ld].name = %s\n", index, part.name.c_str());
        tracef("meshes[%ld].positions: %ld\n", index, static_cast<long>(part.positions.size()));
        tracef("meshes[%ld].normals: %ld\n", index, static_cast<long>(part.normals.size()));
        tracef("meshes[%ld].texcoords: %ld\n", index, static_cast<long>(part.texcoords.size()));
        tracef("meshes[%ld].indices: %ld\n", index, static_cast<long>(part.indices.size()));
        tracef("meshes[%ld].material: %s\n", index, record.name.c_str());
        if (!record.ambient_texname.empty())
            tracef("meshes[%ld].material.ambient_texture: %s\n", index, record.ambient_texname.c_str());
        if (!record.diffuse_texname.empty())
            tracef("meshes[%ld].material.diffuse_texture: %s\n", index, record.diffuse_texname.c_str());
        if (!record.specular_texname.empty())
            tracef("meshes[%ld].material.specular_texname: %s\n", index, record.specular_texname.c_str());

        part.material = find_or_create_material(record.name.c_str(), [&](Material& material) {
            material.set_ambient(record.ambient[0], record.ambient[1], record.ambient[2], 1);
            material.set_diffuse(record.diffuse[0], record.diffuse[1], record.diffuse[2], 1);
            material.set_specular(record.specular[0], record.specular[1], record.specular[2], 1);
            const float shininess = record.shininess / 1000 * 128;
            material.set_shininess(shininess == 0 ? 1 : shininess);
            material.set_opacity(record.dissolve);
            for (const std::string* texture :
                 {&record.ambient_texname, &record.diffuse_texname, &record.specular_texname}) {
                if (!texture->empty()) material.async_loading_add_texture_filename(texture->c_str());
            }
        });
        add_material_once_by_name(*model, part.material);
    }
    for (const Part& part : *parts) build_part(part, *model);
    return true;
}

bool Loader3D_OBJ_V2::load_scene(Scene* /*scene*/, const char* /*filename*/, const char* /*options*/) {
    return false;
}

} // namespace omrin
