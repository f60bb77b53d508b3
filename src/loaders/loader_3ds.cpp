/*
 * Turns a 3DS file into a model, or into the materials, meshes and cameras of a scene.
 * read_records() passes the file through checked_3ds_chunks(), lets lib3ds parse the checked copy
 * from memory, restores the file's order, evaluates the nodes at time 0 and copies what is wanted
 * into plain records. Only when all of that has worked do load_model() and load_scene() make
 * objects, materials first, since build_mesh() looks them up by record index. Mesh records stay
 * Z-up until build_mesh() turns them, while cameras are turned as they are read.
 */
#include <omrin/loaders/loader_3ds.h>

#include "core/checked.h"
#include "core/file.h"
#include "loaders/chunks_3ds.h"
#include "loaders/model_building.h"

#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/mesh.h>
#include <omrin/scene/model.h>
#include <omrin/scene/scene.h>

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace omrin {

// read_materials() fills this without a material, and create_materials() sets the pointer later.
// name is what the manager is asked for and may be replaced by a numbered one, while file_name
// stays as it is for material_index().
struct Loader3D_Lib3ds::MaterialRecord {
    Material* material = nullptr;
    std::string name;
    std::string file_name; ///< As the file names it, which faces refer to.
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess = 0; ///< The exponent.
    float opacity = 1;
    std::string texture;
};

// One placed instance: a mesh that two nodes place has two records, each with its own positions.
// faces and face_materials have the same length; texcoords may be shorter than positions, or
// empty.
struct Loader3D_Lib3ds::MeshRecord {
    Mesh* mesh = nullptr;
    std::string name;
    std::vector<vec3> positions; ///< In the model's space, still Z-up.
    std::vector<vec2> texcoords;
    std::vector<std::array<u16, 3>> faces;
    std::vector<int> face_materials; ///< Material record indices.
};

struct Loader3D_Lib3ds::CameraRecord {
    vec4 position; ///< Y-up.
    vec4 target;   ///< Y-up.
    float fov = 60;
    float znear = 1;
    float zfar = 1000;
};

namespace {

using MaterialRecord = Loader3D_Lib3ds::MaterialRecord;
using MeshRecord = Loader3D_Lib3ds::MeshRecord;
using CameraRecord = Loader3D_Lib3ds::CameraRecord;

constexpr size_t name_length = 127;
constexpr size_t texture_name_length = 255;

// The checked copy of the file, read by the parser from memory.
struct MemoryStream {
    // A reference, so the bytes must outlive the stream. position never passes bytes.size(), which
    // read() relies on when it subtracts.
    const std::vector<u8>& bytes;
    size_t position = 0;

    static Lib3dsBool error(void* /*self*/) { return LIB3DS_FALSE; }
    static long seek(void* self, long offset, Lib3dsIoSeek origin) {
        auto& stream = *static_cast<MemoryStream*>(self);
        long base = 0;
        if (origin == LIB3DS_SEEK_CUR) base = static_cast<long>(stream.position);
        if (origin == LIB3DS_SEEK_END) base = static_cast<long>(stream.bytes.size());
        // The end itself is a valid target. With 100 bytes, -4 from the end lands at 96, while a
        // target of 101 or -1 is refused and the position stays.
        const long target = base + offset;
        if (target < 0 || static_cast<size_t>(target) > stream.bytes.size()) return -1;
        stream.position = static_cast<size_t>(target);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->position); }
    static size_t read(void* self, void* buffer, size_t size) {
        auto& stream = *static_cast<MemoryStream*>(self);
        // With 2 bytes left and 6 asked for, 2 are copied, 4 are zeroed and 2 is returned.
        const size_t count = std::min(size, stream.bytes.size() - stream.position);
        std::memcpy(buffer, stream.bytes.data() + stream.position, count);
        // A short read leaves no stale bytes behind in the caller's buffer.
        std::memset(static_cast<u8*>(buffer) + count, 0, size - count);
        stream.position += count;
        return count;
    }
    static size_t write(void* /*self*/, const void* /*buffer*/, size_t /*size*/) { return 0; }
};

struct FileFree {
    void operator()(Lib3dsFile* file) const { lib3ds_file_free(file); }
};
using ParsedFile = std::unique_ptr<Lib3dsFile, FileFree>;

// Gives null when lib3ds cannot allocate or read. The io object is freed whether or not the read
// succeeds, and it points to a stream on this stack frame, so it must not be kept beyond this
// call.
ParsedFile parse(const std::vector<u8>& bytes) {
    ParsedFile file(lib3ds_file_new());
    if (!file) return nullptr;
    MemoryStream stream{bytes};
    Lib3dsIo* io = lib3ds_io_new(&stream, MemoryStream::error, MemoryStream::seek, MemoryStream::tell,
                                 MemoryStream::read, MemoryStream::write);
    if (!io) return nullptr;
    const bool read = lib3ds_file_read(file.get(), io) != 0;
    lib3ds_io_free(io);
    return read ? std::move(file) : nullptr;
}

// strnlen() stops at the end of the buffer when there is no terminator, so a name may fill its
// whole field.
std::string bounded(const char* text, size_t buffer, size_t length) {
    return std::string(text, strnlen(text, buffer)).substr(0, length);
}

// A quarter turn about X: (0, 0, 1) becomes (0, 1, 0), and (0, 1, 0) becomes (0, 0, -1). Being a
// rotation and not a mirror, it keeps the winding of faces.
vec3 y_up(const vec3& v) {
    return {v.x, v.z, -v.y};
}

// The parser keeps its materials, meshes and cameras each in a list sorted by name, and inserts an entry
// after those of the same name. Relinking a list in the file's order, which the chunk checker kept, puts a
// later entry of a repeated name later.
template <typename Entry>
void put_in_file_order(Entry*& list, const std::vector<std::string>& file_order) {
    // Each queue holds the entries of one name in list order, the earliest in the file at its
    // front. A list A1, A2, B with the file order B, A, A is taken as B, A1, A2.
    std::map<std::string, std::deque<Entry*>> by_name;
    for (Entry* entry = list; entry; entry = entry->next)
        by_name[bounded(entry->name, sizeof entry->name, sizeof entry->name)].push_back(entry);
    std::vector<Entry*> ordered;
    for (const std::string& name : file_order) {
        const auto found = by_name.find(name);
        if (found == by_name.end() || found->second.empty()) continue;
        ordered.push_back(found->second.front());
        found->second.pop_front();
    }
    // What the checker did not see, if anything, keeps the parser's order after the rest.
    for (Entry* entry = list; entry; entry = entry->next) {
        // What remains of a queue is its tail, so an unplaced entry is at the front when the walk
        // reaches it. The walk follows the old next links, which is why relinking waits until both
        // passes are over.
        std::deque<Entry*>& left = by_name[bounded(entry->name, sizeof entry->name, sizeof entry->name)];
        if (!left.empty() && left.front() == entry) {
            ordered.push_back(entry);
            left.pop_front();
        }
    }
    // ordered now holds each entry once; one left out would drop off the list and not be freed
    // with the file. Writing through link sets the head and the next pointers alike, and the final
    // null ends even an empty list.
    Entry** link = &list;
    for (Entry* entry : ordered) {
        *link = entry;
        link = &entry->next;
    }
    *link = nullptr;
}

// Siblings, which the parser sorts by name too, go back into the order of their nodes in the file; nodes
// the file does not hold come after them.
void put_nodes_in_file_order(Lib3dsNode*& first, const std::map<Lib3dsWord, size_t>& position) {
    std::vector<Lib3dsNode*> siblings;
    for (Lib3dsNode* node = first; node; node = node->next) siblings.push_back(node);
    const auto place = [&](const Lib3dsNode* node) {
        const auto found = position.find(node->node_id);
        // Ids are unique, so known ones have places 0 to size - 1 and size puts an unknown one
        // last. The stable sort keeps unknown ones in the parser's order.
        return found == position.end() ? position.size() : found->second;
    };
    std::stable_sort(siblings.begin(), siblings.end(),
                     [&](const Lib3dsNode* a, const Lib3dsNode* b) { return place(a) < place(b); });
    Lib3dsNode** link = &first;
    for (Lib3dsNode* node : siblings) {
        *link = node;
        link = &node->next;
        // childs goes in by reference, so that the call can replace the parent's first child.
        put_nodes_in_file_order(node->childs, position);
    }
    *link = nullptr;
}

std::vector<MaterialRecord> read_materials(const Lib3dsFile& file) {
    std::vector<MaterialRecord> records;
    for (const Lib3dsMaterial* m = file.materials; m; m = m->next) {
        MaterialRecord& record = records.emplace_back();
        record.file_name = bounded(m->name, sizeof m->name, name_length);
        record.name = record.file_name;
        record.ambient = {m->ambient[0], m->ambient[1], m->ambient[2]};
        record.diffuse = {m->diffuse[0], m->diffuse[1], m->diffuse[2]};
        record.specular = {m->specular[0], m->specular[1], m->specular[2]};
        // An exponent on a power scale: 0 in the file gives 2, 0.5 gives 64 and 1 gives 2048.
        record.shininess = std::pow(2.0F, m->shininess * 10 + 1);
        record.opacity = 1 - m->transparency;
        record.texture = bounded(m->texture1_map.name, sizeof m->texture1_map.name, texture_name_length);
    }
    bool repeated = false;
    for (size_t i = 0; i < records.size(); ++i) {
        for (size_t j = i + 1; j < records.size(); ++j)
            repeated = repeated || records[i].name == records[j].name;
    }
    // create_materials() looks materials up by name, so records that share one could not be told
    // apart. A single repeat renames the whole list: a, b, a become omrin_mat_0, omrin_mat_1 and
    // omrin_mat_2. file_name is left alone, since faces still refer to it.
    if (repeated) {
        for (size_t i = 0; i < records.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "omrin_mat_%d", static_cast<int>(i));
            records[i].name = name;
        }
    }
    return records;
}

// Cuts the name to the same length as read_materials() does, then takes the first match, so faces
// that name a repeated material get its earliest record. Gives -1 for an empty or unknown name.
int material_index(const std::vector<MaterialRecord>& materials, const char* name, size_t buffer) {
    const std::string wanted = bounded(name, buffer, name_length);
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].file_name == wanted) return static_cast<int>(i);
    }
    return -1;
}

// Each instance starts from the mesh's own vertices, which are left as the file has them.
bool read_instance(Lib3dsFile& file, Lib3dsNode& node, const std::vector<MaterialRecord>& materials,
                   std::list<MeshRecord>& meshes) {
    // A node finds its mesh by name. One without a mesh, or whose mesh has no points, adds no
    // record but still succeeds, so read_nodes() goes on to its children.
    Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(&file, node.name);
    if (!mesh || !mesh->pointL || mesh->points == 0) return true;
    for (Lib3dsDword i = 0; i < mesh->faces; ++i) {
        // A mesh of 8 points takes indices 0 to 7; an 8 here refuses the whole file, as the false
        // travels up through read_nodes(). build_mesh() indexes its positions and normals by these
        // values without testing them again.
        for (const Lib3dsWord point : mesh->faceL[i].points) {
            if (point >= mesh->points) return false;
        }
    }

    MeshRecord& record = meshes.emplace_back();
    const char* instance = node.data.object.instance;
    record.name = bounded(instance[0] ? instance : node.name, sizeof node.name, name_length);

    // The file's vertices already include the mesh's own matrix. The placement is node matrix *
    // translate(-pivot) * inverse mesh matrix, which acts from right to left: undo the mesh
    // matrix, move the pivot to the origin, apply the node. With a pivot of 0 and both matrices
    // moving by 10 along x, a vertex at x = 12 goes to 2 and back to 12. A mesh matrix without an
    // inverse fails the load.
    Lib3dsMatrix inverse;
    Lib3dsMatrix placement;
    lib3ds_matrix_copy(inverse, mesh->matrix);
    if (!lib3ds_matrix_inv(inverse)) return false;
    lib3ds_matrix_copy(placement, node.matrix);
    const float* pivot = node.data.object.pivot;
    lib3ds_matrix_translate_xyz(placement, -pivot[0], -pivot[1], -pivot[2]);
    lib3ds_matrix_mult(placement, inverse);

    record.positions.resize(mesh->points);
    for (Lib3dsDword i = 0; i < mesh->points; ++i) {
        Lib3dsVector placed;
        lib3ds_vector_transform(placed, placement, mesh->pointL[i].pos);
        record.positions[i] = {placed[0], placed[1], placed[2]};
    }
    if (mesh->texelL) {
        record.texcoords.resize(mesh->texels);
        for (Lib3dsDword i = 0; i < mesh->texels; ++i)
            record.texcoords[i] = {mesh->texelL[i][0], mesh->texelL[i][1]};
    }
    record.faces.resize(mesh->faces);
    // The 0 stands for faces that name no material or an unknown one, so they take the file's
    // first material.
    record.face_materials.resize(mesh->faces, 0);
    for (Lib3dsDword i = 0; i < mesh->faces; ++i) {
        const Lib3dsFace& face = mesh->faceL[i];
        record.faces[i] = {face.points[0], face.points[1], face.points[2]};
        const int index = material_index(materials, face.material, sizeof face.material);
        if (index >= 0) record.face_materials[i] = index;
    }
    return true;
}

// Depth first; a node of another kind, a camera's or a light's, is passed over with all that hangs below it.
bool read_nodes(Lib3dsFile& file, Lib3dsNode* first, const std::vector<MaterialRecord>& materials,
                std::list<MeshRecord>& meshes) {
    for (Lib3dsNode* node = first; node; node = node->next) {
        if (node->type != LIB3DS_OBJECT_NODE) continue;
        if (!read_instance(file, *node, materials, meshes) ||
            !read_nodes(file, node->childs, materials, meshes))
            return false;
    }
    return true;
}

// A file without instance nodes gets one for each mesh, at the top level in the order of the meshes, after
// the nodes of other kinds. They are linked here rather than inserted one by one, which would look through
// all the others each time.
bool create_missing_nodes(Lib3dsFile& file, bool instance_nodes) {
    if (instance_nodes) return true;
    Lib3dsWord id = 0;
    Lib3dsNode** link = &file.nodes;
    while (*link) link = &(*link)->next;
    for (Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next) {
        Lib3dsNode* node = lib3ds_node_new_object();
        if (!node) return false;
        node->node_id = id++;
        node->parent_id = LIB3DS_NO_PARENT;
        // The copied name is what ties the node to its mesh, since read_instance() looks the mesh
        // up by it.
        std::memcpy(node->name, mesh->name, sizeof node->name);
        node->name[sizeof node->name - 1] = 0;
        *link = node;
        link = &node->next;
    }
    return true;
}

std::vector<CameraRecord> read_cameras(const Lib3dsFile& file) {
    std::vector<CameraRecord> records;
    for (const Lib3dsCamera* camera = file.cameras; camera; camera = camera->next) {
        CameraRecord& record = records.emplace_back();
        const vec3 position = y_up({camera->position[0], camera->position[1], camera->position[2]});
        const vec3 target = y_up({camera->target[0], camera->target[1], camera->target[2]});
        record.position = vec4(position.x, position.y, position.z, 1);
        record.target = vec4(target.x, target.y, target.z, 1);
        record.fov = camera->fov;
        // Modelling programs commonly write a near range of 0, which no perspective depth range can have:
        // such a near becomes a thousandth of the far, at most 1, and the file's far stands.
        const float znear = camera->near_range;
        const float zfar = camera->far_range;
        // A near of 0 gives 0.1 with a far of 100, and 1 with a far of 5000. A far that is not
        // finite, or not beyond the near, fails the test below, and the record keeps its defaults
        // of 1 and 1000 as a pair.
        const float usable_near = std::isfinite(znear) && znear > 0 ? znear : std::min(1.0F, zfar / 1000);
        if (std::isfinite(zfar) && usable_near > 0 && zfar > usable_near) {
            record.znear = usable_near;
            record.zfar = zfar;
        }
    }
    return records;
}

void create_materials(std::vector<MaterialRecord>& records, Model* model) {
    MaterialMgr& manager = MaterialMgr::get();
    for (MaterialRecord& record : records) {
        auto* found = dynamic_cast<Material*>(manager.get_resource(record.name.c_str()));
        // With a model to add it to, a material the manager already has under this name is shared
        // as it stands: the file's colours and texture are not written to it.
        if (found && model) {
            record.material = found;
            add_material_once_by_name(*model, found);
            continue;
        }
        Material* material = manager.create_material(record.name.c_str());
        record.material = material;
        // The record keeps its null, and build_mesh() gives the faces that use it the fallback.
        if (!material) continue;
        if (model) model->add_material(material);
        material->set_ambient(record.ambient.x, record.ambient.y, record.ambient.z, 1);
        material->set_diffuse(record.diffuse.x, record.diffuse.y, record.diffuse.z, 1);
        material->set_specular(record.specular.x, record.specular.y, record.specular.z, 1);
        material->set_shininess(record.shininess == 0 ? 1 : record.shininess);
        material->set_opacity(record.opacity);
        if (!record.texture.empty()) material->async_loading_add_texture_filename(record.texture.c_str());
    }
}

void build_mesh(MeshRecord& record, const std::vector<MaterialRecord>& materials, Model& model) {
    const size_t count = record.positions.size();
    if (count < 3 || record.faces.empty()) return;
    Mesh* mesh = create_sized_mesh(model, record.name.c_str(), count, record.faces.size());
    if (!mesh) return;
    record.mesh = mesh;
    MeshData& data = *mesh->get_mesh_data();

    // The normals below are worked out from these turned positions, so they are Y-up as well.
    std::vector<vec3> positions(count);
    for (size_t i = 0; i < count; ++i) {
        positions[i] = y_up(record.positions[i]);
        data.set_position(i, positions[i]);
        if (i < record.texcoords.size())
            data.set_uv0(i, vec4(record.texcoords[i].x, record.texcoords[i].y, 0, 1));
    }
    mesh->set_vertices_color(vec4::ONE);

    // Unit face normals, and at each vertex the mean direction of the faces around it.
    std::vector<vec3> vertex_normals(count);
    Material* fallback = nullptr;
    for (size_t f = 0; f < record.faces.size(); ++f) {
        const std::array<u16, 3>& face = record.faces[f];
        set_face_indices(*mesh, f, face[0], face[1], face[2]);

        // The index can be past the end: a file without materials still has 0 here, and a scene
        // load that did not ask for materials has cleared the list. Both lead to the fallback.
        const size_t index = static_cast<size_t>(record.face_materials[f]);
        Material* material = index < materials.size() ? materials[index].material : nullptr;
        if (!material) {
            // One fallback per mesh, with the manager's default name and colours.
            if (!fallback) fallback = MaterialMgr::get().create_material(nullptr);
            material = fallback;
        }
        add_material_once(*mesh, material);
        if (material) data.get_face_material_ids()[f] = material->get_id();

        vec3 normal =
            (positions[face[1]] - positions[face[0]]).cross(positions[face[2]] - positions[face[0]]);
        // Made unit length before it is summed, so that each face counts the same at its vertices
        // whatever its area.
        normal.normalize();
        data.get_face_normals()[f] = vec4(normal.x, normal.y, normal.z, 1);
        for (const u16 corner : face) vertex_normals[corner] += normal;
    }
    for (size_t i = 0; i < count; ++i) {
        vec3 normal = vertex_normals[i];
        normal.normalize();
        // A vertex that no face uses, or whose faces cancel out, such as (0, 0, 1) and (0, 0, -1),
        // has no direction of its own and gets straight up.
        if (normal.length() == 0) normal = vec3(0, 1, 0);
        data.set_normal(i, normal);
    }
    model.add_child(mesh);
}

// The defaults are what load_model() reads; load_scene() sets all three from its options.
struct Selection {
    bool materials = true;
    bool meshes = true;
    bool cameras = false;
};

// Looks for substrings, so "mesh camera" selects meshes and cameras, and "materials" works as well
// as "material". Null selects nothing, though load_scene() still reads and checks the file.
Selection parse_options(const char* options) {
    if (!options) return {false, false, false};
    return {std::strstr(options, "material") != nullptr, std::strstr(options, "mesh") != nullptr,
            std::strstr(options, "camera") != nullptr};
}

} // namespace

Loader3D_Lib3ds::Loader3D_Lib3ds() {
    describe_built_in_loader("omrin_plugin_core_lib3ds", "Lib3ds loader (core plugin).");
}

Loader3D_Lib3ds::~Loader3D_Lib3ds() = default;

namespace {

// What a load reads, before anything of the library is made from it.
struct FileRecords {
    std::vector<MaterialRecord> materials;
    std::list<MeshRecord> meshes;
    std::vector<CameraRecord> cameras;
};

// The records hold copies, because the parsed file is freed when the lambda ends. ok is set as the
// last step, so an early return gives nothing even if records is partly filled.
std::optional<FileRecords> read_records(const std::string& path, const Selection& selection) {
    const std::optional<std::vector<u8>> bytes = read_file(path.c_str());
    if (!bytes) return std::nullopt;
    const std::optional<Checked3ds> checked = checked_3ds_chunks(*bytes);
    if (!checked) return std::nullopt;

    std::optional<FileRecords> records;
    bool ok = false;
    const bool allocated = try_allocate([&] {
        const ParsedFile file = parse(checked->bytes);
        if (!file) return;
        records.emplace();
        // Reordering comes before any reading: material indices, the nodes made for meshes below
        // and the order of the cameras all follow from these lists.
        put_in_file_order(file->materials, checked->material_names);
        put_in_file_order(file->meshes, checked->mesh_names);
        put_in_file_order(file->cameras, checked->camera_names);
        std::map<Lib3dsWord, size_t> node_positions;
        for (size_t i = 0; i < checked->node_ids.size(); ++i) node_positions[checked->node_ids[i]] = i;
        put_nodes_in_file_order(file->nodes, node_positions);
        // Faces name their materials, so the materials are read whenever the meshes are.
        if (selection.materials || selection.meshes) records->materials = read_materials(*file);
        if (selection.meshes) {
            // Missing nodes must be in place before lib3ds_file_eval(), which works out the node
            // matrices for time 0, and read_instance() needs those matrices.
            if (!create_missing_nodes(*file, checked->instance_nodes)) return;
            lib3ds_file_eval(file.get(), 0);
            if (!read_nodes(*file, file->nodes, records->materials, records->meshes)) return;
        }
        if (selection.cameras) records->cameras = read_cameras(*file);
        if (!selection.materials) records->materials.clear();
        ok = true;
    });
    if (!allocated || !ok) return std::nullopt;
    return records;
}

} // namespace

bool Loader3D_Lib3ds::load_model(Model* model, const char* filename) {
    if (!model || !has_model_extension(filename, "3ds")) return false;
    std::optional<FileRecords> records = read_records(model_path(*this, filename), Selection{});
    // Up to here nothing has been added to the model, so a failed load leaves it as it was. After
    // this the result is true even if a single material or mesh could not be made.
    if (!records) return false;
    create_materials(records->materials, model);
    for (MeshRecord& mesh : records->meshes) build_mesh(mesh, records->materials, *model);
    return true;
}

bool Loader3D_Lib3ds::load_scene(Scene* scene, const char* filename, const char* options) {
    if (!scene || !has_model_extension(filename, "3ds")) return false;
    const Selection selection = parse_options(options);
    std::optional<FileRecords> records = read_records(model_path(*this, filename), selection);
    if (!records) return false;

    // Without meshes there is no model, and the materials are made without being added to one.
    Model* model = selection.meshes ? scene->model_create() : nullptr;
    if (selection.materials) create_materials(records->materials, model);
    if (model) {
        for (MeshRecord& mesh : records->meshes) build_mesh(mesh, records->materials, *model);
    }
    for (const CameraRecord& record : records->cameras) {
        Camera* camera = scene->camera_create();
        if (!camera) continue;
        // The record has no aspect ratio, so 4:3 is used. Its near is above 0 and below its far,
        // as read_cameras() ensures.
        camera->build_projection_persp(record.fov, 1.333F, record.znear, record.zfar, true);
        camera->set_position(record.position);
        camera->set_lookat(record.target);
    }
    return true;
}

} // namespace omrin
