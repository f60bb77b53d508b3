// The mesh: its store, its vertices and faces, the edits of its geometry, its drawing and its subsets.
#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/material.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/geometry/mesh.h>

#include "core/checked.h"
#include "core/hot_path.h"
#include "scene/geometry/shared_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace omrin {

// Geometry added one vertex and one triangle at a time, until the next build.
struct MeshUserGeometry {
    std::vector<Vertex> vertices;
    std::vector<FaceU32> faces;
};

namespace {

vec3 normalized(vec3 v) {
    v.normalize();
    return v;
}

/// The vertices that lie within epsilon of another on every axis, as q - epsilon <= p <= q + epsilon decides
/// in floats, found through a grid of cells rather than by comparing every pair. Those sums round, so the
/// test also takes coordinates up to half a unit in their last place further apart than epsilon: the cells
/// are laid on a scale that is even near the origin, where one cell is twice epsilon wide, and grows with the
/// coordinate as that last place does further out. Each vertex then looks in the one or two cells per axis
/// that its reach overlaps, whatever the size of its coordinates. Coordinates that are not a number are near
/// nothing; a vertex with an infinite one is compared with every later vertex.
///
/// The vertices are kept sorted by cell. `pairs` walks them in that order, with a finger into the cells for
/// each of the nine columns of cells around the current one, so that the whole search reads its memory
/// front to back, whatever order the vertices come in. `after` looks one vertex up by binary search, for the
/// cases that `pairs` declines.
class NearbyVertices {
public:
    /// An earlier vertex and a later one within epsilon of it.
    struct Pair {
        size_t earlier, later;
        bool operator<(const Pair& other) const {
            return earlier < other.earlier || (earlier == other.earlier && later < other.later);
        }
    };

    NearbyVertices(const MeshData& data, float epsilon) : epsilon_(epsilon) {
        const size_t count = data.get_num_vertices();
        positions_.reserve(count);
        for (size_t i = 0; i < count; ++i) positions_.push_back(data.get_position(i));
        // An undefined epsilon takes no vertex; an infinite one, any two: compare them all.
        if (std::isnan(epsilon)) return;
        everything_ = epsilon == INFINITY;
        if (everything_) return;
        // Epsilon, and a little more for the rounding of this scale; the reach of a coordinate v is this
        // plus `growth` times |v|, which holds the half unit in the last place of the sums and then some.
        if (epsilon > 0) {
            reach_ = double(epsilon) * (1 + 0x1p-20 + 0x1p-23) + 0x1p-148;
            per_reach_ = 1 / reach_;
            per_even_cell_ = per_reach_ * per_cell;
        }
        // Up to here the growth adds at most 2^-10 of the reach, and the scale stays even: 2^13 reaches.
        even_limit_ = reach_ * 0x1p13;
        cells_.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const vec3& p = positions_[i];
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
            if (std::isinf(p.x) || std::isinf(p.y) || std::isinf(p.z))
                unbounded_ = true;
            else
                cells_.push_back({cell_of(p), i});
        }
        std::sort(cells_.begin(), cells_.end());
        placed_positions_.reserve(cells_.size());
        for (const Placed& placed : cells_) placed_positions_.push_back(positions_[placed.vertex]);
        for (size_t k = 0; k < cells_.size();) {
            size_t end = k + 1;
            while (end < cells_.size() && cells_[end].cell == cells_[k].cell) ++end;
            runs_.push_back({cells_[k].cell, k, end});
            k = end;
        }
    }

    /// Replaces `found` by every pair of a vertex and a later one within epsilon of it, in ascending order.
    /// Declines, with false, when some vertex has to be compared with all the others, or when there are
    /// more than `limit` pairs: a crowd of vertices in one place, whose pairs the caller had better take a
    /// vertex at a time than hold all at once.
    bool pairs(std::vector<Pair>& found, size_t limit) const {
        found.clear();
        if (everything_ || unbounded_) return false;
        // The first run of each column dx, dy around the current cell that may lie in reach of it.
        size_t fingers[3][3] = {};
        for (size_t k = 0; k < cells_.size(); ++k) {
            const size_t i = cells_[k].vertex;
            const Cell& cell = cells_[k].cell;
            const vec3& p = placed_positions_[k];
            Cell low, high;
            reach_of(p.x, low.x, high.x);
            reach_of(p.y, low.y, high.y);
            reach_of(p.z, low.z, high.z);
            for (i64 x = low.x; x <= high.x; ++x)
                for (i64 y = low.y; y <= high.y; ++y) {
                    const i64 dx = x - cell.x, dy = y - cell.y;
                    size_t r;
                    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || low.z < cell.z - 1 || low.z > cell.z + 1) {
                        r = first_run({x, y, low.z});
                    } else {
                        // Every later cell asks this finger for a later column start, so it only moves on.
                        size_t& finger = fingers[dx + 1][dy + 1];
                        const Cell column{x, y, cell.z - 1};
                        while (finger < runs_.size() && runs_[finger].cell < column) ++finger;
                        r = finger;
                        while (r < runs_.size() && runs_[r].cell.x == x && runs_[r].cell.y == y &&
                               runs_[r].cell.z < low.z)
                            ++r;
                    }
                    const bool held = each_later_near(i, p, r, {x, y, high.z}, [&found, limit, i](size_t j) {
                        if (found.size() == limit) return false;
                        found.push_back({i, j});
                        return true;
                    });
                    if (!held) {
                        found.clear();
                        return false;
                    }
                }
        }
        std::sort(found.begin(), found.end());
        return true;
    }

    /// Replaces `joined` by the vertices after `i` within epsilon of it, in ascending order.
    void after(size_t i, std::vector<size_t>& joined) const {
        joined.clear();
        const vec3& p = positions_[i];
        if (everything_ || (unbounded_ && !is_finite(p))) {
            for (size_t j = i + 1; j < positions_.size(); ++j)
                if (is_near(p, positions_[j])) joined.push_back(j);
            return;
        }
        if (runs_.empty() || !is_finite(p)) return;
        Cell low, high;
        reach_of(p.x, low.x, high.x);
        reach_of(p.y, low.y, high.y);
        reach_of(p.z, low.z, high.z);
        for (i64 x = low.x; x <= high.x; ++x)
            for (i64 y = low.y; y <= high.y; ++y)
                each_later_near(i, p, first_run({x, y, low.z}), {x, y, high.z}, [&joined](size_t j) {
                    joined.push_back(j);
                    return true;
                });
        std::sort(joined.begin(), joined.end());
    }

private:
    struct Cell {
        i64 x, y, z;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y && z == other.z; }
        bool operator<(const Cell& other) const {
            return std::tie(x, y, z) < std::tie(other.x, other.y, other.z);
        }
    };
    struct Placed {
        Cell cell;
        size_t vertex;
        bool operator<(const Placed& other) const {
            return cell < other.cell || (cell == other.cell && vertex < other.vertex);
        }
    };
    /// The vertices of one cell: cells_[begin, end).
    struct Run {
        Cell cell;
        size_t begin, end;
    };

    // The first run at or after a cell.
    size_t first_run(const Cell& cell) const {
        return size_t(std::lower_bound(runs_.begin(), runs_.end(), cell,
                                       [](const Run& run, const Cell& c) { return run.cell < c; }) -
                      runs_.begin());
    }

    /// Calls `take` with each vertex after `i` and within epsilon of `p` in the runs from `r` on, as long as
    /// they lie in the column of `last` and not above it; stops, with false, when `take` refuses one.
    template <class Take>
    bool each_later_near(size_t i, const vec3& p, size_t r, const Cell& last, Take&& take) const {
        for (; r < runs_.size() && runs_[r].cell.x == last.x && runs_[r].cell.y == last.y &&
               runs_[r].cell.z <= last.z;
             ++r)
            for (size_t m = runs_[r].begin; m < runs_[r].end; ++m) {
                const size_t j = cells_[m].vertex;
                if (j > i && is_near(p, placed_positions_[m]) && !take(j)) return false;
            }
        return true;
    }

    // 2^-23: the unit in the last place of a float, relative to its size, at most.
    static constexpr double growth = 0x1p-23;
    // A cell spans two reaches and a little more, so that a reach overlaps at most two of them.
    static constexpr double per_cell = 1 / (2 * (1 + 0x1p-9));

    static bool is_finite(const vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }

    // p is the earlier vertex, q the later one.
    bool is_near(const vec3& p, const vec3& q) const {
        const float e = epsilon_;
        return q.x - e <= p.x && p.x <= q.x + e && q.y - e <= p.y && p.y <= q.y + e && q.z - e <= p.z &&
               p.z <= q.z + e;
    }

    // Where a coordinate falls on the scale of the cells, in reaches: even out to the limit, and beyond it
    // as the reach grows with the coordinate, so that a reach always spans about one unit of it.
    double scaled(double v) const {
        const double size = std::fabs(v);
        if (size <= even_limit_) return v * per_reach_;
        const double base = reach_ + growth * even_limit_;
        const double beyond = 0x1p13 + std::log1p(growth * (size - even_limit_) / base) / growth;
        return v < 0 ? -beyond : beyond;
    }

    // The cell of a coordinate on one axis. On the even part of the scale in one step, which rounds
    // monotonically, as the ends of a reach do there.
    i64 cell_at(double v) const {
        if (std::fabs(v) <= even_limit_) return i64(std::floor(v * per_even_cell_));
        return i64(std::floor(scaled(v) * per_cell));
    }

    i64 axis_cell(float v) const {
        if (reach_ == 0) {
            // An epsilon of 0 or less asks for equal coordinates, both zeros being one.
            i32 bits = 0;
            if (v != 0) std::memcpy(&bits, &v, sizeof bits);
            return bits;
        }
        return cell_at(v);
    }
    Cell cell_of(const vec3& p) const { return {axis_cell(p.x), axis_cell(p.y), axis_cell(p.z)}; }

    // The cells that a coordinate's reach overlaps. The margin that epsilon was given holds the rounding of
    // its ends on the even part; beyond it, the logarithm rounds on its own, and the ends are widened.
    void reach_of(float v, i64& low, i64& high) const {
        if (reach_ == 0) {
            low = high = axis_cell(v);
            return;
        }
        const double reach = reach_ + growth * std::fabs(double(v));
        if (std::fabs(double(v)) + reach <= even_limit_) {
            low = i64(std::floor((double(v) - reach) * per_even_cell_));
            high = i64(std::floor((double(v) + reach) * per_even_cell_));
            return;
        }
        const double from = scaled(double(v) - reach), to = scaled(double(v) + reach);
        low = i64(std::floor((from - std::fabs(from) * 1e-12) * per_cell));
        high = i64(std::floor((to + std::fabs(to) * 1e-12) * per_cell));
    }

    float epsilon_;
    bool everything_ = false;
    bool unbounded_ = false; ///< Some vertex has an infinite coordinate.
    double reach_ = 0;       ///< Of a coordinate of 0; 0 when only equal coordinates are near.
    double per_reach_ = 0;
    double per_even_cell_ = 0;
    double even_limit_ = 0;
    std::vector<vec3> positions_;
    std::vector<Placed> cells_;          ///< By cell, then by vertex.
    std::vector<vec3> placed_positions_; ///< The position of each of cells_.
    std::vector<Run> runs_;              ///< Each cell's stretch of cells_, by cell.
};

} // namespace

Mesh::Mesh() {
    set_type(NODE_TYPE_MESH);
    _set_mesh_data(nullptr, new MeshData);
}

Mesh::Mesh(VERTEX_FORMAT format) {
    set_type(NODE_TYPE_MESH);
    init_mesh_data(nullptr, format);
}

// A mesh deleted without its cleanup still lets go of its store, so that the store is not lost.
Mesh::~Mesh() {
    _set_mesh_data(nullptr, nullptr);
}

// ---- The store

bool Mesh::init_mesh_data(Renderer* renderer, VERTEX_FORMAT format) {
    MeshData* store = nullptr;
    switch (format) {
    case VERTEX_FORMAT_DEFAULT: store = new MeshData; break;
    case VERTEX_FORMAT_64: store = new MeshData_64; break;
    case VERTEX_FORMAT_32: store = new MeshData_32; break;
    case VERTEX_FORMAT_PHYSX_CLOTH: store = new MeshData_PhysXCloth; break;
    default: break;
    }
    return _set_mesh_data(renderer, store);
}

bool Mesh::share_mesh_data(Renderer* renderer, Mesh* other) {
    if (!other) return false;
    return _set_mesh_data(renderer, other->mesh_data_);
}

bool Mesh::cleanup_mesh_data(Renderer* renderer) {
    return _set_mesh_data(renderer, nullptr);
}

bool Mesh::_set_mesh_data(Renderer* renderer, MeshData* store) {
    if (store) store->owner_id = get_id();
    hold_shared_store(mesh_data_, store, [renderer](MeshData* last) {
        // On another thread than the store's the renderer refuses, and the GPU objects stay with the context.
        if (renderer) renderer->mesh_data_gpu_free(last);
    });
    return true;
}

const MeshData& Mesh::store() const {
    static const MeshData empty;
    return mesh_data_ ? *mesh_data_ : empty;
}

OMRIN_HOT MeshData& Mesh::writable_store() {
    if (!mesh_data_) _set_mesh_data(nullptr, new MeshData);
    return *mesh_data_;
}

bool Mesh::_cleanup(Renderer* renderer) {
    cleanup_mesh_data(renderer);
    return Object::_cleanup(renderer);
}

// ---- Allocation

bool Mesh::set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) {
    return writable_store().set_vertex_alloc_params(params);
}

MeshDataVertexAttribsAllocParams& Mesh::get_vertex_alloc_params() {
    return writable_store().get_vertex_alloc_params();
}

void Mesh::set_vertex_alloc_params_num_vertices(size_t count) {
    writable_store().set_vertex_alloc_params_num_vertices(count);
}

void Mesh::set_vertex_alloc_params_num_user_attribs(size_t count) {
    writable_store().set_vertex_alloc_params_num_user_attribs(count);
}

bool Mesh::alloc_vertex_data() {
    MeshData& data = writable_store();
    const size_t count = data.get_vertex_alloc_params().get_num_vertices();
    if (count == 0) {
        LogMgr::get().tracef_error(
            "Mesh %s::%d - vertices memory allocation failed - number of vertices is 0.", get_name(),
            get_id());
        return false;
    }
    if (!data.alloc_vertex_data()) {
        LogMgr::get().tracef_error(
            "Mesh %s::%id - vertices memory allocation failed (bad alloc - %zu vertices required).",
            get_name(), get_id(), count);
        return false;
    }
    return true;
}

bool Mesh::alloc_face_data(size_t count, bool force_32) {
    if (writable_store().alloc_faces(count, force_32)) return true;
    LogMgr::get().tracef_error("Mesh %s - faces memory allocation failed: %s", get_name(), "std::bad_alloc");
    return false;
}

bool Mesh::alloc_face_data_v2(size_t count, MESH_FACE_TRIANGLE_TYPE type) {
    if (writable_store().alloc_raw_indices(count, type)) return true;
    LogMgr::get().tracef_error("Mesh %s - faces memory allocation failed: %s", get_name(), "std::bad_alloc");
    return false;
}

void Mesh::free_mesh_data() {
    if (!mesh_data_) return;
    mesh_data_->free_vertex_data();
    instancing_cleanup();
    if (mesh_data_->get_num_faces() > 0) mesh_data_->free_faces();
    mesh_data_->free_subsets();
    mesh_data_->free_quad_edge_data();
}

bool Mesh::copy_geometry(Mesh* source) {
    if (!source) return false;
    if (source == this || (source->mesh_data_ && source->mesh_data_ == mesh_data_)) return true;
    if (!source->mesh_data_) return false;
    MeshData& from = *source->mesh_data_;
    if (from.get_num_faces() == 0 || from.get_num_vertices() == 0) return false;
    if (!from.has_valid_faces()) return false;

    free_mesh_data();
    MeshData& to = writable_store();
    if (!to.copy_vertex_data(&from)) return false;
    if (from.has_raw_indices()) {
        if (!alloc_face_data_v2(from.get_num_faces(), from.get_triangle_type())) return false;
        std::memcpy(to.get_raw_indices(), from.get_raw_indices(), from.get_num_faces() * sizeof(u32));
        return true;
    }
    // Face by face, so that the width this mesh chooses may differ from the source's.
    if (!alloc_face_data(from.get_num_faces(), false)) return false;
    for (size_t f = 0; f < from.get_num_faces(); ++f) to.set_face(f, from.get_triangle(f));
    return true;
}

// ---- Vertices

size_t Mesh::get_num_vertices(Node* node) const {
    return store().get_num_vertices() + Object::get_num_vertices(node);
}

Vertex* Mesh::get_vertex(size_t index) {
    return mesh_data_ && mesh_data_->get_num_vertices() > 0 ? mesh_data_->get_vertex(index) : nullptr;
}

Vertex Mesh::get_vertex_v2(size_t index) const {
    return store().get_num_vertices() > 0 ? store().get_vertex_v2(index) : Vertex();
}

void Mesh::set_vertex_position(size_t index, const vec4& position) {
    writable_store().set_position(index, position);
    mesh_data_->mark_dirty(VERTEX_ATTRIB_TYPE_POSITION);
}

void Mesh::set_vertex_position_w(size_t index, float w) {
    vec4 position = store().get_position_4f(index);
    position.w = w;
    set_vertex_position(index, position);
}

vec4 Mesh::get_vertex_position(size_t index) const {
    vec4 position = store().get_position_4f(index);
    position.w = 1;
    return position;
}

bool Mesh::get_vertex_absolute_position(size_t index, vec4* position) {
    if (!position || index >= store().get_num_vertices()) return false;
    *position = get_absolute_transform() * vec4(store().get_position(index));
    return true;
}

void Mesh::set_vertex_normal(size_t index, const vec4& normal) {
    writable_store().set_normal(index, normal.get_vec3());
    mesh_data_->mark_dirty(VERTEX_ATTRIB_TYPE_NORMAL);
}

vec4 Mesh::get_vertex_normal(size_t index) const {
    const vec3 normal = store().get_normal(index);
    return vec4(normal.x, normal.y, normal.z, 0);
}

void Mesh::set_vertex_color(size_t index, const vec4& color) {
    writable_store().set_color(index, color);
    mesh_data_->mark_dirty(VERTEX_ATTRIB_TYPE_COLOR);
}

vec4 Mesh::get_vertex_color(size_t index) const {
    return store().get_color(index);
}

void Mesh::set_vertex_tangent(size_t index, const vec4& tangent) {
    writable_store().set_tangent(index, tangent);
    mesh_data_->mark_dirty(VERTEX_ATTRIB_TYPE_TANGENT);
}

vec4 Mesh::get_vertex_tangent(size_t index) const {
    return store().get_tangent(index);
}

void Mesh::set_vertex_uv(size_t index, const vec4& uv, size_t channel) {
    if (channel > 1) return;
    MeshData& data = writable_store();
    if (channel == 0)
        data.set_uv0(index, uv);
    else
        data.set_uv1(index, uv);
    data.mark_dirty(channel == 0 ? VERTEX_ATTRIB_TYPE_UV0 : VERTEX_ATTRIB_TYPE_UV1);
}

vec4 Mesh::get_vertex_uv(size_t index, size_t channel) const {
    return channel == 1 ? store().get_uv1(index) : store().get_uv0(index);
}

void Mesh::set_user_vertex_attrib(size_t attrib, size_t index, const vec4& value) {
    writable_store().set_user_attrib(attrib, index, value);
}

vec4 Mesh::get_user_vertex_attrib(size_t attrib, size_t index) const {
    return store().get_user_attrib(attrib, index);
}

bool Mesh::update_vertex_attrib_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source) {
    return static_cast<u32>(type) < num_std_vertex_attribs &&
           writable_store().update_attrib_buffer(type, source);
}

bool Mesh::update_vertex_attrib_sub_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start,
                                           size_t count) {
    return static_cast<u32>(type) < num_std_vertex_attribs &&
           writable_store().update_attrib_subbuffer(type, source, start, count);
}

bool Mesh::copy_std_attrib_to_user_attrib(Mesh* source, const char* name, size_t attrib) {
    if (!source || !source->mesh_data_) return false;
    return writable_store().copy_std_attrib_to_user_attrib(source->mesh_data_, name, attrib);
}

// ---- Faces

size_t Mesh::get_num_faces(Node* node) const {
    return store().get_num_faces() + Object::get_num_faces(node);
}

bool Mesh::set_face_indexes(size_t face, u32 a, u32 b, u32 c) {
    return writable_store().set_face(face, {a, b, c});
}

void Mesh::get_face_indexes(size_t face, u32* a, u32* b, u32* c) const {
    const MeshData& data = store();
    if (data.has_raw_indices() || face >= data.get_num_faces()) return;
    const FaceU32 indices = data.get_triangle(face);
    if (a) *a = indices.a;
    if (b) *b = indices.b;
    if (c) *c = indices.c;
}

bool Mesh::set_face_material(int material_id, size_t face) {
    if (face >= store().get_num_faces()) return false;
    writable_store().get_face_material_ids()[face] = material_id;
    return true;
}

bool Mesh::set_material_to_all_faces(int material_id) {
    MeshData& data = writable_store();
    std::fill_n(data.get_face_material_ids(), data.get_num_faces(), material_id);
    return true;
}

// ---- Editing the geometry

// Runs `edit(i, data)` on every vertex and raises the flag of what it wrote, then hands on to the mesh's
// own children. Nothing at all happens without vertices.
template <class Edit>
static bool edit_vertices(MeshData* data, VERTEX_ATTRIB_TYPE written, Edit edit) {
    if (!data || data->get_num_vertices() == 0) return false;
    for (size_t i = 0, count = data->get_num_vertices(); i < count; ++i) edit(i, *data);
    data->mark_dirty(written);
    return true;
}

void Mesh::translate_vertices_position(const vec3& offset, Node* node) {
    translate_vertices_position(vec4(offset.x, offset.y, offset.z, 1), node);
}

void Mesh::translate_vertices_position(const vec4& offset, Node* /*node*/) {
    if (!edit_vertices(mesh_data_, VERTEX_ATTRIB_TYPE_POSITION, [&](size_t i, MeshData& data) {
            const vec3 p = data.get_position(i);
            data.set_position(i, vec3(p.x + offset.x, p.y + offset.y, p.z + offset.z));
        }))
        return;
    Object::translate_vertices_position(offset, this);
}

void Mesh::scale_vertices_position(const vec4& scale, Node* /*node*/) {
    if (!edit_vertices(mesh_data_, VERTEX_ATTRIB_TYPE_POSITION, [&](size_t i, MeshData& data) {
            const vec3 p = data.get_position(i);
            data.set_position(i, vec3(p.x * scale.x, p.y * scale.y, p.z * scale.z));
        }))
        return;
    Object::scale_vertices_position(scale, this);
}

void Mesh::rotate_vertices_position(const quat& rotation, Node* /*node*/) {
    if (!edit_vertices(mesh_data_, VERTEX_ATTRIB_TYPE_POSITION, [&](size_t i, MeshData& data) {
            data.set_position(i, rotation * data.get_position(i));
        }))
        return;
    Object::rotate_vertices_position(rotation, this);
}

void Mesh::rotate_vertices_position(float pitch, float yaw, float roll, Node* node) {
    quat rotation;
    rotation.from_euler(pitch, yaw, roll);
    rotate_vertices_position(rotation, node);
}

void Mesh::flip_vertex_normals(Node* /*node*/) {
    if (!edit_vertices(mesh_data_, VERTEX_ATTRIB_TYPE_NORMAL, [&](size_t i, MeshData& data) {
            const vec3 n = data.get_normal(i);
            data.set_normal(i, vec3(-n.x, -n.y, -n.z));
        }))
        return;
    Object::flip_vertex_normals(this);
}

void Mesh::set_vertices_color(const vec4& color, Node* /*node*/) {
    edit_vertices(mesh_data_, VERTEX_ATTRIB_TYPE_COLOR,
                  [&](size_t i, MeshData& data) { data.set_color(i, color); });
}

void Mesh::flip_faces(Node* node) {
    MeshData& data = writable_store();
    if (!data.has_raw_indices()) {
        for (size_t f = 0; f < data.get_num_faces(); ++f) {
            if (data.get_index_size() == 16)
                std::swap(data.get_faces_16()[f].a, data.get_faces_16()[f].c);
            else
                std::swap(data.get_faces_32()[f].a, data.get_faces_32()[f].c);
        }
    }
    data.indices_dirty = true;
    Object::flip_faces(node);
}

bool Mesh::compute_faces_normal(Node* /*node*/) {
    MeshData& data = writable_store();
    if (data.has_raw_indices() || data.get_num_faces() == 0 || !data.has_valid_faces()) return false;
    for (size_t f = 0; f < data.get_num_faces(); ++f) {
        const FaceU32 face = data.get_triangle(f);
        const vec3 p0 = data.get_position(face.a), p1 = data.get_position(face.b),
                   p2 = data.get_position(face.c);
        const vec3 u(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), v(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        const vec3 n = normalized(u.cross(v));
        data.get_face_normals()[f] = vec4(n.x, n.y, n.z, 0);
    }
    return Object::compute_faces_normal(this);
}

bool Mesh::compute_vertices_normal(Node* /*node*/) {
    MeshData& data = writable_store();
    const size_t count = data.get_num_vertices();
    if (data.has_raw_indices() || count == 0 || data.get_num_faces() == 0 || !data.has_valid_faces())
        return false;
    std::vector<vec3> sums(count, vec3());
    std::vector<u32> uses(count, 0);
    for (size_t f = 0; f < data.get_num_faces(); ++f) {
        const FaceU32 face = data.get_triangle(f);
        const vec4& n = data.get_face_normals()[f];
        for (u32 v : {face.a, face.b, face.c}) {
            sums[v] = vec3(sums[v].x + n.x, sums[v].y + n.y, sums[v].z + n.z);
            ++uses[v];
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const float scale = uses[i] ? 1.0f / float(uses[i]) : 0.0f;
        data.set_normal(i, normalized(vec3(sums[i].x * scale, sums[i].y * scale, sums[i].z * scale)));
    }
    data.mark_dirty(VERTEX_ATTRIB_TYPE_NORMAL);
    return Object::compute_vertices_normal(this);
}

bool Mesh::average_vertices_normal(float epsilon, Node* /*node*/) {
    MeshData& data = writable_store();
    const size_t count = data.get_num_vertices();
    if (count == 0 || data.get_num_faces() == 0) return false;
    // Vertex i takes, with the later ones joined to it, the mean of their normals as they stand by then.
    const auto average = [&data](size_t i, size_t joined, auto&& later) {
        // In the order of the vertices, so that the sum is the same whichever way they were found.
        vec3 sum = data.get_normal(i);
        for (size_t k = 0; k < joined; ++k) {
            const vec3 n = data.get_normal(later(k));
            sum = vec3(sum.x + n.x, sum.y + n.y, sum.z + n.z);
        }
        const float scale = 1.0f / float(joined + 1);
        const vec3 mean = normalized(vec3(sum.x * scale, sum.y * scale, sum.z * scale));
        data.set_normal(i, mean);
        for (size_t k = 0; k < joined; ++k) data.set_normal(later(k), mean);
    };
    const NearbyVertices nearby(data, epsilon);
    std::vector<NearbyVertices::Pair> pairs;
    // A few times as many pairs as vertices covers any mesh whose seams split each place into a handful.
    if (nearby.pairs(pairs, 4 * count + 64)) {
        for (size_t k = 0; k < pairs.size();) {
            size_t end = k + 1;
            while (end < pairs.size() && pairs[end].earlier == pairs[k].earlier) ++end;
            average(pairs[k].earlier, end - k, [&pairs, k](size_t n) { return pairs[k + n].later; });
            k = end;
        }
    } else {
        std::vector<size_t> joined;
        for (size_t i = 0; i < count; ++i) {
            nearby.after(i, joined);
            if (!joined.empty()) average(i, joined.size(), [&joined](size_t n) { return joined[n]; });
        }
    }
    data.mark_dirty(VERTEX_ATTRIB_TYPE_NORMAL);
    Object::average_vertices_normal(epsilon, this);
    return true;
}

bool Mesh::bounding_volume_compute(Node* /*node*/) {
    const MeshData& data = store();
    if (data.get_num_vertices() == 0) return false;
    vec3 low = data.get_position(0), high = low;
    for (size_t i = 1; i < data.get_num_vertices(); ++i) {
        const vec3 p = data.get_position(i);
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const vec3 size(high.x - low.x, high.y - low.y, high.z - low.z);
    set_bounding_sphere(vec4(low.x + size.x * 0.5f, low.y + size.y * 0.5f, low.z + size.z * 0.5f, 1),
                        size.length() * 0.5f);
    set_bounding_box(vec4(low), vec4(high));
    return Object::bounding_volume_compute(this);
}

bool Mesh::do_linear_tweening(Mesh* a, Mesh* b, float t) {
    if (!a || !b || a->get_num_vertices(nullptr) != b->get_num_vertices(nullptr)) return false;
    if (get_num_vertices(nullptr) != a->get_num_vertices(nullptr)) copy_geometry(a);
    t = std::clamp(t, 0.0f, 1.0f);
    MeshData& data = writable_store();
    const MeshData& from = a->store();
    const MeshData& to = b->store();
    for (size_t i = 0, count = get_num_vertices(nullptr); i < count; ++i) {
        const vec3 p = from.get_position(i), q = to.get_position(i);
        data.set_position(i, vec3(p.x * (1 - t) + q.x * t, p.y * (1 - t) + q.y * t, p.z * (1 - t) + q.z * t));
        const vec3 m = from.get_normal(i), n = to.get_normal(i);
        data.set_normal(
            i, normalized(vec3(m.x * (1 - t) + n.x * t, m.y * (1 - t) + n.y * t, m.z * (1 - t) + n.z * t)));
    }
    data.mark_dirty(VERTEX_ATTRIB_TYPE_POSITION);
    data.mark_dirty(VERTEX_ATTRIB_TYPE_NORMAL);
    return true;
}

// ---- Drawing

OMRIN_HOT void Mesh::_render(Renderer* renderer) {
    const MaterialSubset* subset = mesh_data_ ? mesh_data_->current_subset : nullptr;
    render_with_material(renderer, subset ? get_material(subset->material_id) : get_material_by_index(0));
}

OMRIN_HOT void Mesh::render_geometry(Renderer* renderer) {
    render_geometry_steps(renderer);
}

OMRIN_HOT void Mesh::render_geometry_prepare(Renderer* renderer) {
    if (!renderer) return;
    MeshData& data = mesh_data_ ? *mesh_data_ : writable_store();
    if (GpuProgramData* program = renderer->gpu_program_get_current()) {
        data.set_use_generic_vertex_attribs_state(program->get_use_generic_vertex_attribs_state());
        if (data.user_attrib_locations_dirty)
            renderer->mesh_data_update_user_vertex_attrib_locations(program, &data);
        // In a draw of the whole object its matrices have just gone, and there is usually nothing left to
        // send. A host that prepares on its own still has its uniforms sent here.
        if (program->_has_uniforms_to_send()) renderer->gpu_program_bind_uniforms(program);
    } else {
        data.set_use_generic_vertex_attribs_state(false);
    }
    if (!renderer->mesh_data_render_prepare(&data)) set_prepare_failed(true);
}

OMRIN_HOT void Mesh::render_geometry_draw(Renderer* renderer) {
    if (renderer && mesh_data_) renderer->mesh_data_render_draw(mesh_data_);
}

OMRIN_HOT void Mesh::render_geometry_finish(Renderer* renderer) {
    if (renderer && mesh_data_) renderer->mesh_data_render_finish(mesh_data_);
}

void Mesh::set_draw_start_end_vertex(size_t start, size_t end) {
    MeshData& data = writable_store();
    data.draw_start = start;
    data.draw_end = end;
}

void Mesh::set_render_wireframe_quad_state(bool on) {
    writable_store().wireframe_quad = on;
}

bool Mesh::get_render_wireframe_quad_state() const {
    return store().wireframe_quad;
}

void Mesh::set_tessellation_state(bool on, Node* node) {
    writable_store().tessellation = on;
    Object::set_tessellation_state(on, node);
}

// ---- Material subsets

void Mesh::init_subsets() {
    MeshData& data = writable_store();
    if (!data.alloc_subsets(get_num_materials())) return;
    for (size_t i = 0; i < data.get_num_subsets(); ++i) _init_material_subset(i, data.get_subset(i));
}

bool Mesh::_init_material_subset(size_t index, MaterialSubset* subset) {
    if (!subset) return false;
    const Material* material = get_material_by_index(index);
    if (!material) return false;
    subset->material_id = material->get_id();
    const MeshData& data = store();
    const int* ids = mesh_data_ ? mesh_data_->get_face_material_ids() : nullptr;
    if (data.get_num_faces() == 0 || !ids) return false;
    const size_t count = data.get_num_faces();
    const int id = subset->material_id;
    const int* first = std::find(ids, ids + count, id);
    if (first == ids + count) return false;
    const size_t last = count - 1 -
                        size_t(std::find(std::reverse_iterator(ids + count), std::reverse_iterator(ids), id) -
                               std::reverse_iterator(ids + count));
    subset->first_face = static_cast<u32>(first - ids);
    subset->last_face = static_cast<u32>(last);
    return true;
}

size_t Mesh::get_num_subsets() const {
    return store().get_num_subsets();
}

void Mesh::render_with_subset(Renderer* renderer, size_t index, void (Mesh::*draw)(Renderer*)) {
    if (!mesh_data_ || index >= mesh_data_->get_num_subsets()) return;
    mesh_data_->current_subset = mesh_data_->get_subset(index);
    (this->*draw)(renderer);
    mesh_data_->current_subset = nullptr;
}

void Mesh::render_subset(Renderer* renderer, size_t index) {
    render_with_subset(renderer, index, &Mesh::_render);
}

void Mesh::render_subset_geometry(Renderer* renderer, size_t index) {
    render_with_subset(renderer, index, &Mesh::render_geometry);
}

void Mesh::render_subset_geometry_draw(Renderer* renderer, size_t index) {
    render_with_subset(renderer, index, &Mesh::render_geometry_draw);
}

// ---- GPU buffers

int Mesh::get_renderer_id() const {
    return store().gpu.renderer_id;
}

u32 Mesh::get_vertex_buffer_opengl_id() const {
    return store().gpu.vertices.id;
}

u32 Mesh::get_index_buffer_opengl_id() const {
    return store().gpu.indices.id;
}

u32 Mesh::get_instance_vertex_buffer_opengl_id() const {
    return store().gpu.instances.id;
}

Vertex* Mesh::map_vertex_buffer(Renderer* renderer) {
    if (!renderer || !mesh_data_) return nullptr;
    mesh_data_->mapped_vertices = renderer->vertex_buffer_map(mesh_data_->gpu.vertices.id);
    return static_cast<Vertex*>(mesh_data_->mapped_vertices);
}

vec4* Mesh::map_vertex_buffer_vec4(Renderer* renderer) {
    if (!mesh_data_ || !mesh_data_->has_separate_vertex_arrays()) return nullptr;
    return reinterpret_cast<vec4*>(map_vertex_buffer(renderer));
}

bool Mesh::unmap_vertex_buffer(Renderer* renderer) {
    if (!renderer) return false;
    renderer->vertex_buffer_unmap();
    return true;
}

Vertex* Mesh::get_map_vertex_buffer() const {
    return static_cast<Vertex*>(store().mapped_vertices);
}

vec4* Mesh::get_mapped_vertex_buffer_vec4() const {
    return static_cast<vec4*>(store().mapped_vertices);
}

// ---- Geometry added piece by piece

size_t Mesh::user_geometry_add_vertex(const vec4& position) {
    if (!user_geometry_) user_geometry_ = std::make_unique<MeshUserGeometry>();
    Vertex vertex;
    vertex.position = position;
    vertex.color = vec4(1, 1, 1, 1);
    if (!try_allocate([&] { user_geometry_->vertices.push_back(vertex); })) return SIZE_MAX;
    update_build_state(true);
    return user_geometry_->vertices.size() - 1;
}

bool Mesh::user_geometry_add_face32(u32 a, u32 b, u32 c) {
    if (!user_geometry_) user_geometry_ = std::make_unique<MeshUserGeometry>();
    if (!try_allocate([&] { user_geometry_->faces.push_back({a, b, c}); })) return false;
    update_build_state(true);
    return true;
}

bool Mesh::set_user_vertex(size_t index, vec4 Vertex::*member, const vec4& value) {
    if (!user_geometry_ || index >= user_geometry_->vertices.size()) return false;
    user_geometry_->vertices[index].*member = value;
    update_build_state(true);
    return true;
}

bool Mesh::user_geometry_set_vertex_position(size_t index, const vec4& position) {
    return set_user_vertex(index, &Vertex::position, position);
}

bool Mesh::user_geometry_set_vertex_color(size_t index, const vec4& color) {
    return set_user_vertex(index, &Vertex::color, color);
}

bool Mesh::user_geometry_set_vertex_normal(size_t index, const vec4& normal) {
    return set_user_vertex(index, &Vertex::normal, normal);
}

bool Mesh::user_geometry_set_vertex_uv0(size_t index, const vec4& uv) {
    return set_user_vertex(index, &Vertex::uv0, uv);
}

bool Mesh::user_geometry_cleanup() {
    if (!user_geometry_) return false;
    user_geometry_.reset();
    return true;
}

bool Mesh::_user_geometry_build() {
    if (!user_geometry_) return false;
    const std::vector<Vertex>& vertices = user_geometry_->vertices;
    const std::vector<FaceU32>& faces = user_geometry_->faces;
    const size_t count = vertices.size();
    if (count == 0 || faces.empty()) return false;
    if (!std::all_of(faces.begin(), faces.end(),
                     [count](const FaceU32& f) { return f.a < count && f.b < count && f.c < count; }))
        return false;

    free_mesh_data();
    set_vertex_alloc_params_num_vertices(count);
    if (!alloc_vertex_data() || !alloc_face_data(faces.size(), false)) return false;
    MeshData& data = *mesh_data_;
    for (size_t i = 0; i < count; ++i) {
        data.set_position(i, vertices[i].position.get_vec3());
        data.set_normal(i, vertices[i].normal.get_vec3());
        data.set_color(i, vertices[i].color);
        data.set_uv0(i, vertices[i].uv0);
    }
    for (size_t f = 0; f < faces.size(); ++f) data.set_face(f, faces[f]);
    user_geometry_cleanup();
    return true;
}

bool Mesh::_build() {
    if (!get_build_state()) return Object::_build();
    update_build_state(false);
    if (!_user_geometry_build()) return false;
    return Object::_build();
}

// ---- Vertex particles

vec4* Mesh::get_vertex_particles() {
    return mesh_data_ ? mesh_data_->get_vertex_particles() : nullptr;
}

void Mesh::set_vertex_particle(size_t index, const vec4& particle) {
    vec4* particles = get_vertex_particles();
    if (particles && index < store().get_num_vertices()) particles[index] = particle;
}

void Mesh::set_vertex_particle_w(size_t index, float weight) {
    vec4* particles = get_vertex_particles();
    if (particles && index < store().get_num_vertices()) particles[index].w = weight;
}

void Mesh::set_vertices_particle_w(float weight) {
    vec4* particles = get_vertex_particles();
    if (!particles) return;
    for (size_t i = 0; i < store().get_num_vertices(); ++i) particles[i].w = weight;
}

bool Mesh::update_vertex_particle_from_position() {
    vec4* particles = get_vertex_particles();
    if (!particles) return false;
    MeshData& data = *mesh_data_;
    const size_t count = data.get_num_vertices();
    if (data.has_separate_vertex_arrays() && data.get_position_elt_size() == 16 && data.get_position_ptr()) {
        std::memcpy(particles, data.get_position_ptr(), count * sizeof(vec4));
    } else {
        for (size_t i = 0; i < count; ++i) particles[i] = data.get_position_4f(i);
    }
    return true;
}

// Gives weight 0 to each particle that `pinned(particle, low, high)` picks, where low and high are the
// smallest and largest of each axis over the particles, from 1e8 and -1e8.
template <class Rule>
static bool pin_particles(vec4* particles, size_t count, Rule pinned) {
    if (!particles) return false;
    vec3 low(1e8f, 1e8f, 1e8f), high(-1e8f, -1e8f, -1e8f);
    for (size_t i = 0; i < count; ++i) {
        const vec4& p = particles[i];
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    for (size_t i = 0; i < count; ++i)
        if (pinned(particles[i], low, high)) particles[i].w = 0;
    return true;
}

bool Mesh::vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE borders) {
    return pin_particles(get_vertex_particles(), store().get_num_vertices(),
                         [borders](const vec4& p, const vec3& low, const vec3& high) {
                             return ((borders & MESH_PLANE_BORDER_TYPE_MIN_X) && p.x <= low.x) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MAX_X) && p.x >= high.x) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MIN_Z) && p.z <= low.z) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MAX_Z) && p.z >= high.z) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MIN_Y) && p.y <= low.y) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MAX_Y) && p.y >= high.y);
                         });
}

bool Mesh::vertex_particle_attach_border_two_points(MESH_PLANE_BORDER_TYPE borders) {
    return pin_particles(get_vertex_particles(), store().get_num_vertices(),
                         [borders](const vec4& p, const vec3& low, const vec3& high) {
                             const bool z_end = p.z <= low.z || p.z >= high.z;
                             const bool x_end = p.x <= low.x || p.x >= high.x;
                             return ((borders & MESH_PLANE_BORDER_TYPE_MIN_X) && p.x <= low.x && z_end) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MAX_X) && p.x >= high.x && z_end) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MIN_Z) && p.z <= low.z && x_end) ||
                                    ((borders & MESH_PLANE_BORDER_TYPE_MAX_Z) && p.z >= high.z && x_end);
                         });
}

} // namespace omrin
