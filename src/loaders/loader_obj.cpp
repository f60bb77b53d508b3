/*
 * Builds a mesh for each non-empty group of an OBJ file, with three vertices for every triangle
 * and none shared. load_model() has read_obj() read the file and its material libraries, and gives
 * up before touching the model if that yields nothing. It then makes the materials and last the
 * meshes, because build_group() takes its materials from the file's records. Each mesh is sized up
 * front and filled in one pass over the group's triangles. Loading into a scene is not supported.
 */
#include <omrin/loaders/loader_obj.h>

#include "core/file.h"
#include "loaders/model_building.h"
#include "loaders/obj_reader.h"

#include <omrin/gpu/material.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>

#include <cstdio>

namespace omrin {
namespace {

void create_materials(Loader3D_OBJ::ObjFile& file, Model& model) {
    for (Loader3D_OBJ::ObjMaterial& record : file.materials) {
        // Materials that no polygon uses are neither made nor added to the model.
        if (record.num_polygons == 0) continue;
        record.material = find_or_create_material(record.name.c_str(), [&](Material& material) {
            material.set_ambient(record.ka);
            material.set_diffuse(record.kd);
            material.set_specular(record.ks);
            // Scales the file's 0 to 1000 to 0 to 128, so 500 becomes 64. An exponent of 0 is
            // replaced by 1 below.
            const float shininess = record.ns / 1000 * 128;
            material.set_shininess(shininess == 0 ? 1 : shininess);
            material.set_opacity(record.d);
            for (const std::string& texture : record.textures)
                material.async_loading_add_texture_filename(texture.c_str());
        });
        add_material_once_by_name(model, record.material);
    }
}

// An index past the end of its list reads the zero entry.
const vec3& entry(const std::vector<vec3>& list, u32 index) {
    // OBJ counts its entries from 1, which leaves 0 free for the zero entry. That entry must
    // exist, so the list may not be empty.
    return list[index < list.size() ? index : 0];
}

// Writes one standard attribute of a store's vertices as set_attrib() does: straight into the store's own
// array of it when it has one, else through the setter, for the layouts that keep it elsewhere.
class AttribWriter {
public:
    // array_ stays null for layouts without an array of their own, and write() then goes through
    // the setter. The pointer is taken once, so the store must not be resized or destroyed while
    // the writer is in use.
    AttribWriter(MeshData& data, VERTEX_ATTRIB_TYPE type) : data_(data), type_(type) {
        dim_ = static_cast<size_t>(data.get_attrib_vector_dim(type));
        if (data.has_std_vertex_attribs() && dim_ > 0)
            array_ = static_cast<float*>(data.get_attrib_ptr(type));
    }

    void write(size_t index, const vec4& value) {
        if (!array_) {
            data_.set_attrib(type_, index, value);
            return;
        }
        // Component by component: a copy of a length known only here would be a library call.
        float* element = array_ + index * dim_;
        // With 3 components, vertex 5 fills floats 15 to 17 and w is dropped.
        element[0] = value.x;
        if (dim_ > 1) element[1] = value.y;
        if (dim_ > 2) element[2] = value.z;
        if (dim_ > 3) element[3] = value.w;
    }

private:
    MeshData& data_;
    VERTEX_ATTRIB_TYPE type_;
    float* array_ = nullptr;
    size_t dim_ = 0;
};

// Each triangle has three vertices of its own, so that face k is made of vertices 3k to 3k + 2.
void set_unshared_faces(MeshData& data, size_t count) {
    if (FaceU16* faces = data.get_faces_16()) {
        for (size_t k = 0; k < count; ++k) {
            // 16 bits are enough up to face 21844, whose vertices are 65532 to 65534; a larger
            // mesh needs the 32-bit faces.
            const auto first = static_cast<u16>(3 * k);
            faces[k] = {first, static_cast<u16>(first + 1), static_cast<u16>(first + 2)};
        }
    } else if (FaceU32* wide = data.get_faces_32()) {
        for (size_t k = 0; k < count; ++k) {
            const auto first = static_cast<u32>(3 * k);
            wide[k] = {first, first + 1, first + 2};
        }
    }
    // The indices were written straight into the array, so the change is flagged by hand.
    data.indices_dirty = true;
}

void build_group(const Loader3D_OBJ::ObjFile& file, const Loader3D_OBJ::ObjGroup& group, Model& model) {
    const size_t count = group.triangles.size();
    Mesh* mesh = create_sized_mesh(model, group.name.c_str(), 3 * count, count);
    if (!mesh) return;
    MeshData& data = *mesh->get_mesh_data();
    const bool has_texcoords = file.num_texcoords() > 0;
    const bool has_normals = file.num_normals() > 0;
    AttribWriter positions(data, VERTEX_ATTRIB_TYPE_POSITION);
    AttribWriter texcoords(data, VERTEX_ATTRIB_TYPE_UV0);
    AttribWriter normals(data, VERTEX_ATTRIB_TYPE_NORMAL);
    vec4* const face_normals = data.get_face_normals();
    int* const face_materials = data.get_face_material_ids();
    set_unshared_faces(data, count);

    // Runs of faces share a material: it is looked up when it changes.
    const Material* added = nullptr;
    int added_id = 0;
    size_t k = 0;
    group.triangles.for_each([&](const Loader3D_OBJ::ObjTriangle& triangle) {
        const size_t first = 3 * k;
        // A face whose record has no material keeps the id that the new mesh gave it. The others
        // reuse added_id until the material changes, which saves a search of the mesh's materials
        // for each face.
        if (Material* material = file.materials[triangle.material].material) {
            if (material != added) {
                add_material_once(*mesh, material);
                added = material;
                added_id = material->get_id();
            }
            face_materials[k] = added_id;
        }

        vec3 corners[3];
        vec3 normal_sum;
        for (size_t c = 0; c < 3; ++c) {
            corners[c] = entry(file.positions, triangle.positions[c]);
            positions.write(first + c, vec4(corners[c].x, corners[c].y, corners[c].z, 1));
            if (has_texcoords) {
                const vec3& uv = entry(file.texcoords, triangle.texcoords[c]);
                texcoords.write(first + c, vec4(uv.x, uv.y, 0, 1));
            }
            if (has_normals) {
                const vec3& normal = entry(file.normals, triangle.normals[c]);
                normals.write(first + c, vec4(normal.x, normal.y, normal.z, 0));
                normal_sum += normal;
            }
        }
        // Normals from the file take precedence, and the face gets the mean of its three corners.
        // Only a file without any has them worked out from the positions, the same one for all
        // three corners, which gives flat shading.
        if (has_normals) {
            const vec3 mean = normal_sum * (1.0F / 3);
            face_normals[k] = vec4(mean.x, mean.y, mean.z, 1);
        } else {
            // A counter-clockwise triangle faces its viewer.
            vec3 normal = (corners[2] - corners[1]).cross(corners[0] - corners[1]);
            // Corners (0, 0, 0), (1, 0, 0) and (0, 1, 0) give (0, 0, 1), towards a viewer on the
            // +Z side.
            normal.normalize();
            face_normals[k] = vec4(normal.x, normal.y, normal.z, 1);
            for (size_t c = 0; c < 3; ++c) normals.write(first + c, vec4(normal.x, normal.y, normal.z, 0));
        }
        ++k;
    });
    mesh->set_vertices_color(vec4::ONE);
    model.add_child(mesh);
}

} // namespace

Loader3D_OBJ::Loader3D_OBJ() {
    describe_built_in_loader("ObjLoaderV1", "OBJ 3D loader (core plugin).");
}

Loader3D_OBJ::~Loader3D_OBJ() = default;

bool Loader3D_OBJ::load_model(Model* model, const char* filename) {
    if (!model || !has_model_extension(filename, "obj")) return false;
    const std::string path = model_path(*this, filename);
    const std::string directory = get_model_dir();
    // The first callback hands over the OBJ file piece by piece, the second reads a whole file
    // that the OBJ names. That name is joined to the model directory as it stands, so the
    // directory has to end in its own separator.
    std::optional<ObjFile> file = read_obj(
        [&](const std::function<void(std::string_view)>& visit) {
            return read_text_file_in_pieces(path, visit);
        },
        [&](const std::string& name) { return read_text_file(directory + name); });
    if (!file) return false;

    // This sets the material pointers that build_group() reads, so it has to come before the
    // groups.
    create_materials(*file, *model);
    for (const ObjGroup& group : file->groups) {
        if (!group.triangles.empty()) build_group(*file, group, *model);
    }
    return true;
}

bool Loader3D_OBJ::load_scene(Scene* /*scene*/, const char* /*filename*/, const char* /*options*/) {
    return false;
}

} // namespace omrin
