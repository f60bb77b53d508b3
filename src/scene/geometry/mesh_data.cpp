// The vertex and index store of meshes, in its four layouts.
#include <omrin/core/log.h>
#include <omrin/scene/geometry/mesh_data.h>

#include "core/checked.h"

#include <algorithm>
#include <cstring>

namespace omrin {

// Where each standard attribute lies in one record of a layout. A dimension of 0 marks an attribute that the
// layout lacks. Elements of four floats start as (0, 0, 0, 1), shorter ones as zeros.
struct MeshData::Layout {
    // An attribute that keeps dim 0 is skipped when defaults are filled in, is never found by
    // find_element() and reports a size of 0, so the offset beside it is not used.
    struct Attrib {
        int dim;
        int offset; ///< In floats, from the start of the record.
    };
    // Null for the full layout, whose failures go out under a message of their own in
    // fail_vertex_allocation(). That function must therefore test the layout before it uses this
    // as a format string.
    const char* allocation_failure; ///< The debug line of a compact layout, with the exception's text.
    // The stride from one interleaved record to the next. It must match the size of the public
    // vertex struct of the layout, which the static_assert below checks.
    int record_floats;
    std::array<Attrib, num_std_vertex_attribs> attribs;
};

// The format is the row number, so the rows must stay in the order of the enumerators. A value
// outside the table, negative ones included after the cast to u32, gets row 0. The table is
// static, so each layout has one address, and comparing pointers is enough to compare layouts. In
// the second row the offsets run 0, 3, 7, 10 and 12, and the four tangent floats end the record at
// 16.
const MeshData::Layout* MeshData::layout_for(VERTEX_FORMAT format) {
    //                                 position  color    normal   uv0      uv1      tangent
    static constexpr Layout layouts[] = {
        {nullptr, 24, {{{4, 0}, {4, 4}, {4, 8}, {4, 12}, {4, 16}, {4, 20}}}},
        {"MeshData_64::alloc_vertex_data() - exception: %s",
         16,
         {{{3, 0}, {4, 3}, {3, 7}, {2, 10}, {0, 0}, {4, 12}}}},
        {"MeshData_32::alloc_vertex_data() - exception: %s",
         8,
         {{{3, 0}, {0, 0}, {3, 3}, {2, 6}, {0, 0}, {0, 0}}}},
        {"MeshData_PhysXCloth::alloc_vertex_data() - exception: %s",
         16,
         {{{4, 0}, {4, 4}, {3, 8}, {2, 11}, {0, 0}, {3, 13}}}},
    };
    return &layouts[static_cast<u32>(format) < std::size(layouts) ? format : 0];
}

namespace {

// get_vertex() casts the float records to Vertex and steps by whole structs, so a struct that grew
// or gained padding would shift every vertex after the first. Only the total sizes are checked
// here; the order of the members has to be kept in line with the table by hand.
static_assert(sizeof(Vertex) == 24 * 4 && sizeof(Vertex_64) == 16 * 4 && sizeof(Vertex_32) == 8 * 4 &&
              sizeof(Vertex_PhysXCloth) == 16 * 4);

// Indexed by VERTEX_ATTRIB_TYPE, in the same order as the columns of the layout table.
// copy_std_attrib_to_user_attrib() turns the position of a name in this array straight into a
// type.
const char* const std_attrib_names[num_std_vertex_attribs] = {"position", "color", "normal",
                                                              "uv0",      "uv1",   "tangent"};

// The cast to unsigned makes a negative value very large, so one comparison covers both ends of
// the range. Callers rely on it before they index std_arrays_ or the attribs of a layout.
bool is_std_attrib(VERTEX_ATTRIB_TYPE type) {
    return static_cast<u32>(type) < num_std_vertex_attribs;
}

// Components past dim keep the values that a default vec4 has.
vec4 read_element(const float* element, int dim) {
    vec4 value;
    if (dim >= 1) value.x = element[0];
    if (dim >= 2) value.y = element[1];
    if (dim >= 3) value.z = element[2];
    if (dim >= 4) value.w = element[3];
    return value;
}

// Takes the first dim components and drops the rest: with a dim of 2 only x and y are stored, and
// with 0 nothing is.
void write_element(float* element, int dim, const vec4& value) {
    const float components[4] = {value.x, value.y, value.z, value.w};
    std::copy_n(components, dim, element);
}

// New arrays are zeros: give the vec4 elements their w of 1.
void set_default_w(float* elements, size_t count, int stride, int offset, int dim) {
    // Shorter elements have no w, and writing one would land in the next attribute of the record.
    if (dim != 4) return;
    // For the normal of vertex 1 in the full layout the index is 1 * 24 + 8 + 3 = 35, the last
    // float of that element. Separate arrays use the same formula with dim as the stride and an
    // offset of 0.
    for (size_t i = 0; i < count; ++i)
        elements[i * static_cast<size_t>(stride) + static_cast<size_t>(offset) + 3] = 1;
}

} // namespace

MeshData::MeshData() : MeshData(VERTEX_FORMAT_DEFAULT) {}

// The layout is chosen here once, and the allocations below keep it. Each attribute that the
// layout has starts with its type number as its shader location, the others with -1: the layout of
// eight floats uses 0, 2 and 3 for position, normal and uv0.
MeshData::MeshData(VERTEX_FORMAT format) : layout_(layout_for(format)), format_(format) {
    for (size_t t = 0; t < num_std_vertex_attribs; ++t)
        std_arrays_[t].set_attrib_location(layout_->attribs[t].dim > 0 ? static_cast<int>(t) : -1);
    // The instance streams follow the six standard attributes, so they start at location 6. The
    // number is written out and has to change along with the number of attributes.
    for (size_t s = 0; s < num_std_instance_streams; ++s)
        instance_streams_[s].set_attrib_location(static_cast<int>(6 + s));
}

MeshData::~MeshData() = default;

void MeshData::update_thread() {
    thread_.update();
}

bool MeshData::check_thread() const {
    return thread_ == Thread();
}

// Compares addresses, which works because layout_for() hands out pointers into one static table.
bool MeshData::is_full_layout() const {
    return layout_ == layout_for(VERTEX_FORMAT_DEFAULT);
}

// A full-layout mesh allocated without standard attributes lets its user attributes answer for
// them: user attribute 0 for the position, 1 for the color and so on. The by-type getters, setters
// and block writes ask this first and take the other path when it is true. A compact layout never
// does.
bool MeshData::uses_stand_ins() const {
    return is_full_layout() && !std_attribs_;
}

// ---- Allocation

bool MeshData::set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) {
    params_ = params;
    return true;
}

bool MeshData::alloc_vertex_data() {
    // A count of 0 is refused before anything is freed, so the old data survives that error. Every
    // later failure leaves the mesh without vertices.
    const size_t count = params_.num_vertices;
    if (count == 0) {
        LogMgr::get().trace_error("Mesh data allocation failed - num_vertices is 0");
        return false;
    }
    free_vertex_data();
    // These members describe the storage that is in place, while params_ may already hold the
    // wishes for the next allocation. They must be set before alloc_sized_vertex_data(), which
    // picks the storage from them.
    separate_arrays_ = params_.separate_arrays;
    alignment_ = params_.alignment;
    // The compact records have no user attributes to stand in for theirs.
    std_attribs_ = params_.std_attribs || !is_full_layout();
    if (!alloc_sized_vertex_data(count)) return false;
    // alloc_user_vertex_attribs() cleans up only its own arrays when it fails, so the records or
    // standard arrays made just before are released and reported through fail_vertex_allocation().
    if (params_.num_user_attribs != 0 && !alloc_user_vertex_attribs()) return fail_vertex_allocation(count);
    return true;
}

bool MeshData::alloc_sized_vertex_data(size_t count) {
    if (count == 0) return false;
    free_vertex_data();
    // Set before anything is allocated, because free_vertex_data() returns early for a mesh
    // without vertices, records, particles and user attributes. If the separate arrays fail
    // halfway, this count is what makes it go on and release those already made.
    num_vertices_ = count;
    draw_start = 0;
    draw_end = count;
    gpu.vertices.stale = true;

    const bool interleaved = !separate_arrays_ || !std_attribs_;
    if (interleaved) {
        // An overflowing product would wrap to a small number and give a buffer far too short for
        // count vertices, so an empty result counts as a failed allocation.
        const std::optional<size_t> floats =
            checked_multiply(count, static_cast<size_t>(layout_->record_floats));
        if (!floats || !records_.allocate(*floats, alignment_)) return fail_vertex_allocation(count);
        for (const Layout::Attrib& attrib : layout_->attribs)
            set_default_w(records_.data(), count, layout_->record_floats, attrib.offset, attrib.dim);
    } else if (!alloc_std_arrays(count)) {
        return fail_vertex_allocation(count);
    }
    // The compact layouts get a particle array every time, the full layout only on request. It
    // holds one vec4 for each vertex, and copy_vertex_data() depends on that size.
    if ((params_.vertex_particles || !is_full_layout()) && !particles_.allocate(count))
        return fail_vertex_allocation(count);
    return true;
}

// On failure the arrays made so far stay allocated; the caller releases them through
// fail_vertex_allocation(). Attributes that the layout lacks get no array, which is what makes
// get_attrib_ptr() return null for them.
bool MeshData::alloc_std_arrays(size_t count) {
    for (size_t t = 0; t < num_std_vertex_attribs; ++t) {
        const int dim = layout_->attribs[t].dim;
        if (dim == 0) continue;
        const std::optional<size_t> floats = checked_multiply(count, static_cast<size_t>(dim));
        if (!floats || !std_arrays_[t].allocate(*floats, alignment_)) return false;
        set_default_w(std_arrays_[t].data(), count, dim, 0, dim);
    }
    return true;
}

// Returns false so that callers can pass the result straight on. The count comes as an argument
// because num_vertices_ is 0 once the data has been freed. The error text is fixed, so an
// overflowing size is logged as std::bad_alloc too.
bool MeshData::fail_vertex_allocation(size_t count) {
    free_vertex_data();
    if (is_full_layout())
        LogMgr::get().tracef_error("Mesh data allocation failed - %zu vertices required - error: %s", count,
                                   "std::bad_alloc");
    else
        LogMgr::get().tracef_debug(layout_->allocation_failure, "std::bad_alloc");
    return false;
}

void MeshData::free_vertex_data() {
    // An empty mesh is left alone, so that freeing it again does not mark the GPU copy as stale.
    // The separate arrays are not tested here: they are covered by num_vertices_, which is nonzero
    // while they exist.
    if (num_vertices_ == 0 && !records_.data() && !particles_.data() && user_attribs_.empty()) return;
    records_.reset();
    for (auto& array : std_arrays_) array.reset();
    free_user_vertex_attribs();
    particles_.reset();
    num_vertices_ = 0;
    clear_dirty_attribs();
    gpu.vertices.stale = true;
}

// Reallocates this mesh to the shape of the source, then copies the contents. Null and empty
// sources are refused with the old data intact, but a failed allocation leaves this mesh empty.
// The layout stays that of this object, so a copy between layouts converts the vertices.
bool MeshData::copy_vertex_data(MeshData* source) {
    if (!source || source->num_vertices_ == 0) return false;
    if (source == this) return true;

    // The parameters are rebuilt from what the source really holds, since its params_ may have
    // been changed after its last allocation. alloc_vertex_data() may still override std_attribs
    // for a compact target.
    MeshDataVertexAttribsAllocParams params = source->params_;
    params.num_vertices = source->num_vertices_;
    params.num_user_attribs = source->user_attribs_.size();
    params.std_attribs = source->std_attribs_;
    params.separate_arrays = source->separate_arrays_;
    params.alignment = source->alignment_;
    params.vertex_particles = source->particles_.data() != nullptr;
    params_ = params;
    if (!alloc_vertex_data()) return false;

    const size_t count = num_vertices_;
    // With equal layouts, flags and vertex counts the buffers have the same length and meaning, so
    // whole blocks can be copied. Any difference has to go through get_attrib() and set_attrib().
    const bool same_storage = layout_ == source->layout_ && separate_arrays_ == source->separate_arrays_ &&
                              std_attribs_ == source->std_attribs_;
    if (same_storage) {
        if (records_.data())
            std::memcpy(records_.data(), source->records_.data(),
                        records_.get_num_elements() * sizeof(float));
        for (size_t t = 0; t < num_std_vertex_attribs; ++t)
            if (std_arrays_[t].data())
                std::memcpy(std_arrays_[t].data(), source->std_arrays_[t].data(),
                            std_arrays_[t].get_num_elements() * sizeof(float));
    } else if (!source->uses_stand_ins() || !uses_stand_ins()) {
        // Different records: convert vertex by vertex, as far as this layout has room.
        for (size_t i = 0; i < count; ++i)
            for (size_t t = 0; t < num_std_vertex_attribs; ++t) {
                // set_attrib() drops what this layout has no room for: going from the full layout
                // to the one of eight floats loses color, uv1 and tangent. An attribute that only
                // the target has is overwritten with the default vec4 that get_attrib() returns
                // for it.
                const auto type = static_cast<VERTEX_ATTRIB_TYPE>(t);
                set_attrib(type, i, source->get_attrib(type, i));
            }
    }
    // A compact target has particles even if the source has none; they then keep their initial
    // values.
    if (particles_.data() && source->particles_.data())
        std::memcpy(particles_.data(), source->particles_.data(), count * sizeof(vec4));
    if (!source->user_attribs_.empty()) return copy_user_vertex_attribs(source);
    return true;
}

// ---- Layout

int MeshData::get_vertex_elt_size() const {
    return layout_->record_floats * 4;
}

// Works for interleaved records of the full layout only; separate arrays and compact records give
// null, as does an index past the end. The pointer is good until the vertex data is next freed or
// allocated.
Vertex* MeshData::get_vertex(size_t index) {
    if (!is_full_layout() || !records_.data() || index >= num_vertices_) return nullptr;
    return reinterpret_cast<Vertex*>(records_.data()) + index;
}

// Builds a full Vertex from any layout and storage. Members without a source, such as uv1 in the
// compact layouts, keep the defaults of Vertex, and so do all of them if the index is out of range
// of the standard storage.
Vertex MeshData::get_vertex_v2(size_t index) const {
    Vertex vertex;
    vec4* members[num_std_vertex_attribs] = {&vertex.position, &vertex.color, &vertex.normal,
                                             &vertex.uv0,      &vertex.uv1,   &vertex.tangent};
    if (uses_stand_ins()) {
        for (size_t t = 0; t < num_std_vertex_attribs && t < user_attribs_.size(); ++t)
            *members[t] = get_user_attrib(t, index);
        return vertex;
    }
    // find_element() is asked first because get_attrib() returns a default vec4 for an absent
    // attribute, which would replace the default of that member.
    for (size_t t = 0; t < num_std_vertex_attribs; ++t)
        if (find_element(static_cast<VERTEX_ATTRIB_TYPE>(t), index))
            *members[t] = get_attrib(static_cast<VERTEX_ATTRIB_TYPE>(t), index);
    return vertex;
}

// The one place that turns a type and an index into an address, for interleaved and separate
// storage alike. In the second layout of the table the normal of vertex 2 starts at float 2 * 16 +
// 7 = 39 of the records. Null means an unknown type, an index past the end, an attribute the
// layout lacks or storage that is not allocated.
const float* MeshData::find_element(VERTEX_ATTRIB_TYPE type, size_t index) const {
    if (!is_std_attrib(type) || index >= num_vertices_) return nullptr;
    const Layout::Attrib& attrib = layout_->attribs[type];
    if (attrib.dim == 0) return nullptr;
    if (records_.data())
        return records_.data() + index * static_cast<size_t>(layout_->record_floats) +
               static_cast<size_t>(attrib.offset);
    const float* array = std_arrays_[type].data();
    return array ? array + index * static_cast<size_t>(attrib.dim) : nullptr;
}

// ---- Standard attributes, by type

int MeshData::get_attrib_vector_dim(VERTEX_ATTRIB_TYPE type) const {
    return is_std_attrib(type) ? layout_->attribs[type].dim : 0;
}

int MeshData::get_attrib_elt_size(VERTEX_ATTRIB_TYPE type) const {
    return get_attrib_vector_dim(type) * 4;
}

// Counts the bytes of the attribute alone, without the rest of an interleaved record: uv0 with two
// floats takes 8 bytes per vertex, so 800 for 100 vertices. An attribute that the layout lacks has
// a dim of 0, which makes its size 0 as well.
int MeshData::get_attrib_size(VERTEX_ATTRIB_TYPE type) const {
    return static_cast<int>(num_vertices_ * static_cast<size_t>(get_attrib_elt_size(type)));
}

// Looks at the separate arrays only. With interleaved records the result is null, even though
// get_attrib() can read the same attribute.
void* MeshData::get_attrib_ptr(VERTEX_ATTRIB_TYPE type) {
    return is_std_attrib(type) ? std_arrays_[type].data() : nullptr;
}

int MeshData::get_attrib_location(VERTEX_ATTRIB_TYPE type) const {
    return is_std_attrib(type) ? std_arrays_[type].get_attrib_location() : -1;
}

void MeshData::set_attrib_location(VERTEX_ATTRIB_TYPE type, int location) {
    if (is_std_attrib(type)) std_arrays_[type].set_attrib_location(location);
}

vec4 MeshData::get_attrib(VERTEX_ATTRIB_TYPE type, size_t index) const {
    if (uses_stand_ins()) return get_user_attrib(static_cast<size_t>(type), index);
    const float* element = find_element(type, index);
    if (!element) return vec4();
    const int dim = layout_->attribs[type].dim;
    vec4 value = read_element(element, dim);
    // A two-float element has no z, so it is set to 0 whatever a default vec4 holds.
    if (dim == 2) value.z = 0;
    return value;
}

void MeshData::set_attrib(VERTEX_ATTRIB_TYPE type, size_t index, const vec4& value) {
    if (uses_stand_ins()) {
        if (is_std_attrib(type)) set_user_attrib(static_cast<size_t>(type), index, value);
        return;
    }
    // find_element() is const so that the getters can share it; the floats belong to this object,
    // which is not const here, so the cast is allowed. An absent attribute or a bad index is
    // ignored without a report. The dirty marks stay as they are; for the standard arrays
    // write_std_array() sets them.
    if (const float* element = find_element(type, index))
        write_element(const_cast<float*>(element), layout_->attribs[type].dim, value);
}

// Shared by the whole and the partial update. Interleaved records are refused, because their
// attributes are not contiguous and have no array of their own. The range is checked before the
// memcpy, and start counts vertices: 10 becomes float 40 of the array.
bool MeshData::write_std_array(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start, size_t count) {
    if (!is_std_attrib(type)) return false;
    if (uses_stand_ins()) {
        if (static_cast<size_t>(type) >= user_attribs_.size()) return false;
        return user_attribs_[type].write(source, start, count);
    }
    // Only the vec4 arrays of the full layout take a block of vec4.
    if (!is_full_layout() || !source || !std_arrays_[type].data()) return false;
    if (!fits_range(start, count, num_vertices_)) return false;
    std::memcpy(std_arrays_[type].data() + start * 4, source, count * sizeof(vec4));
    mark_dirty(type);
    return true;
}

bool MeshData::update_attrib_buffer(VERTEX_ATTRIB_TYPE type, const vec4* source) {
    return write_std_array(type, source, 0, num_vertices_);
}

bool MeshData::update_attrib_subbuffer(VERTEX_ATTRIB_TYPE type, const vec4* source, size_t start,
                                       size_t count) {
    // A range as long as the array is the whole update's job.
    if (start >= num_vertices_ || count >= num_vertices_) return false;
    // The test above looks at start and count one by one. With 100 vertices a start of 90 and a
    // count of 20 pass it, and the range check on the way to the copy has to refuse them.
    return write_std_array(type, source, start, count);
}

// ---- Standard attributes, by name

vec3 MeshData::get_position(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_POSITION, index).get_vec3();
}
vec4 MeshData::get_position_4f(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_POSITION, index);
}
vec4 MeshData::get_color(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_COLOR, index);
}
vec3 MeshData::get_normal(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index).get_vec3();
}
vec4 MeshData::get_uv0(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_UV0, index);
}
vec4 MeshData::get_uv1(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_UV1, index);
}
vec4 MeshData::get_tangent(size_t index) const {
    return get_attrib(VERTEX_ATTRIB_TYPE_TANGENT, index);
}

void MeshData::set_position(size_t index, const vec4& position) {
    set_attrib(VERTEX_ATTRIB_TYPE_POSITION, index, position);
}
// A point gets a w of 1, the same as a newly allocated element. Layouts with a position of three
// floats drop it.
void MeshData::set_position(size_t index, const vec3& position) {
    set_attrib(VERTEX_ATTRIB_TYPE_POSITION, index, vec4(position.x, position.y, position.z, 1));
}
void MeshData::set_color(size_t index, const vec4& color) {
    set_attrib(VERTEX_ATTRIB_TYPE_COLOR, index, color);
}
// A normal is a direction, so its w becomes 0 where the layout stores one; allocation had set that
// w to 1.
void MeshData::set_normal(size_t index, const vec3& normal) {
    set_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index, vec4(normal.x, normal.y, normal.z, 0));
}
void MeshData::set_uv0(size_t index, const vec4& uv) {
    set_attrib(VERTEX_ATTRIB_TYPE_UV0, index, uv);
}
void MeshData::set_uv1(size_t index, const vec4& uv) {
    set_attrib(VERTEX_ATTRIB_TYPE_UV1, index, uv);
}
void MeshData::set_tangent(size_t index, const vec4& tangent) {
    set_attrib(VERTEX_ATTRIB_TYPE_TANGENT, index, tangent);
}

// The named forms of the by-type operations, one line each.
#define OMRIN_MESH_DATA_ATTRIB(name, TYPE)                                                                   \
    int MeshData::get_##name##_vector_dim() const {                                                          \
        return get_attrib_vector_dim(TYPE);                                                                  \
    }                                                                                                        \
    int MeshData::get_##name##_elt_size() const {                                                            \
        return get_attrib_elt_size(TYPE);                                                                    \
    }                                                                                                        \
    int MeshData::get_##name##_size() const {                                                                \
        return get_attrib_size(TYPE);                                                                        \
    }                                                                                                        \
    void* MeshData::get_##name##_ptr() {                                                                     \
        return get_attrib_ptr(TYPE);                                                                         \
    }                                                                                                        \
    int MeshData::get_##name##_attrib_location() const {                                                     \
        return get_attrib_location(TYPE);                                                                    \
    }                                                                                                        \
    void MeshData::set_##name##_attrib_location(int location) {                                              \
        set_attrib_location(TYPE, location);                                                                 \
    }                                                                                                        \
    bool MeshData::update_##name##_buffer(const vec4* source) {                                              \
        return update_attrib_buffer(TYPE, source);                                                           \
    }                                                                                                        \
    bool MeshData::update_##name##_subbuffer(const vec4* source, size_t start, size_t count) {               \
        return update_attrib_subbuffer(TYPE, source, start, count);                                          \
    }

// The first argument is pasted into the method names, so this line defines
// get_position_vector_dim(), update_position_subbuffer() and six more. Each must match a
// declaration in the class. A new standard attribute also needs a column in the layout table and
// an entry in std_attrib_names.
OMRIN_MESH_DATA_ATTRIB(position, VERTEX_ATTRIB_TYPE_POSITION)
OMRIN_MESH_DATA_ATTRIB(color, VERTEX_ATTRIB_TYPE_COLOR)
OMRIN_MESH_DATA_ATTRIB(normal, VERTEX_ATTRIB_TYPE_NORMAL)
OMRIN_MESH_DATA_ATTRIB(uv0, VERTEX_ATTRIB_TYPE_UV0)
OMRIN_MESH_DATA_ATTRIB(uv1, VERTEX_ATTRIB_TYPE_UV1)
OMRIN_MESH_DATA_ATTRIB(tangent, VERTEX_ATTRIB_TYPE_TANGENT)
#undef OMRIN_MESH_DATA_ATTRIB

// ---- User attributes

bool MeshData::alloc_user_vertex_attribs() {
    // The number of arrays and their length both come from params_, not from arguments, so params_
    // must describe the current vertices when this runs. It is all or nothing: one failed array
    // releases the others.
    free_user_vertex_attribs();
    const size_t count = params_.num_user_attribs;
    const bool allocated = try_allocate([&] { user_attribs_.resize(count); });
    if (!allocated) return false;
    for (VertexAttribArray& array : user_attribs_)
        if (!array.allocate(params_.num_vertices, alignment_)) {
            free_user_vertex_attribs();
            return false;
        }
    user_attrib_locations_dirty = true;
    gpu.vertices.stale = true;
    return true;
}

bool MeshData::free_user_vertex_attribs() {
    // With nothing to free, the GPU copy is not marked stale. The result is true in either case.
    if (user_attribs_.empty()) return true;
    user_attribs_.clear();
    user_attrib_locations_dirty = false;
    gpu.vertices.stale = true;
    return true;
}

// Allocates by this mesh's params_, not by the source, and copies only the arrays and elements
// that both sides have. copy_vertex_data() sets params_ from the source first, which makes the two
// match. The old user attributes are gone even if the allocation then fails.
bool MeshData::copy_user_vertex_attribs(MeshData* source) {
    if (!source) return false;
    if (source == this) return true;
    free_user_vertex_attribs();
    if (!alloc_user_vertex_attribs()) return false;
    for (size_t k = 0; k < user_attribs_.size() && k < source->user_attribs_.size(); ++k) {
        VertexAttribArray& to = user_attribs_[k];
        const VertexAttribArray& from = source->user_attribs_[k];
        to.write(from.data(), 0, std::min(to.get_num_elements(), from.get_num_elements()));
        to.update_needed(true);
    }
    return true;
}

bool MeshData::copy_std_attrib_to_user_attrib(MeshData* source, const char* name, size_t attrib) {
    if (!source || !name || attrib >= user_attribs_.size()) return false;
    // All the names are shorter than 16 characters, so the comparison reaches the terminator and
    // only an exact name matches: "normals" does not find "normal". If the loop runs to the end,
    // the name is unknown.
    size_t type = 0;
    while (type < num_std_vertex_attribs && std::strncmp(name, std_attrib_names[type], 16) != 0) ++type;
    if (type == num_std_vertex_attribs) return false;
    const auto std_type = static_cast<VERTEX_ATTRIB_TYPE>(type);
    // The source must keep this attribute in a separate array; an interleaved source is refused
    // here.
    if (!source->get_attrib_ptr(std_type)) return false;

    // Element by element, so that a source of three-float or two-float elements is widened, not overrun.
    VertexAttribArray& to = user_attribs_[attrib];
    // The target array decides how much is copied. A source with fewer vertices is refused, and
    // extra vertices in a longer one are ignored.
    if (source->num_vertices_ < to.get_num_elements()) return false;
    for (size_t i = 0; i < to.get_num_elements(); ++i) to.data()[i] = source->get_attrib(std_type, i);
    to.update_needed(true);
    return true;
}

// The pointer refers to an element of a vector, so it ends with the next allocation or release of
// the user attributes.
VertexAttribArray* MeshData::get_user_attrib_array(size_t attrib) {
    return attrib < user_attribs_.size() ? &user_attribs_[attrib] : nullptr;
}

const VertexAttribArray* MeshData::get_user_attrib_array(size_t attrib) const {
    return attrib < user_attribs_.size() ? &user_attribs_[attrib] : nullptr;
}

vec4 MeshData::get_user_attrib(size_t attrib, size_t index) const {
    return attrib < user_attribs_.size() ? user_attribs_[attrib].get(index) : vec4();
}

vec3 MeshData::get_user_attrib_3f(size_t attrib, size_t index) const {
    // The index is checked here as well, so that one past the end gives vec3() and does not depend
    // on what get() returns for it.
    if (attrib >= user_attribs_.size() || index >= user_attribs_[attrib].get_num_elements()) return vec3();
    return user_attribs_[attrib].get(index).get_vec3();
}

void MeshData::set_user_attrib(size_t attrib, size_t index, const vec4& value) {
    if (attrib < user_attribs_.size()) user_attribs_[attrib].set(index, value);
}

void MeshData::set_user_attrib(size_t attrib, size_t index, const vec3& value) {
    set_user_attrib(attrib, index, vec4(value.x, value.y, value.z, 1));
}

bool MeshData::update_user_attrib_buffer(size_t attrib, const vec4* source) {
    if (attrib >= user_attribs_.size()) return false;
    return user_attribs_[attrib].write(source, 0, user_attribs_[attrib].get_num_elements());
}

bool MeshData::update_user_attrib_subbuffer(size_t attrib, const vec4* source, size_t start, size_t count) {
    if (attrib >= user_attribs_.size()) return false;
    const size_t size = user_attribs_[attrib].get_num_elements();
    // As with the standard attributes, a count equal to the whole array is refused even from a
    // start of 0; update_user_attrib_buffer() does that.
    if (start >= size || count >= size) return false;
    return user_attribs_[attrib].write(source, start, count);
}

vec4* MeshData::get_user_attrib_buffer(size_t attrib) {
    return attrib < user_attribs_.size() ? user_attribs_[attrib].data() : nullptr;
}

// Element i starts at float 4 * i. A null buffer stays null.
float* MeshData::get_user_attrib_buffer_float_ptr(size_t attrib) {
    return reinterpret_cast<float*>(get_user_attrib_buffer(attrib));
}

int MeshData::get_user_attrib_location(size_t attrib) const {
    return attrib < user_attribs_.size() ? user_attribs_[attrib].get_attrib_location() : -1;
}

void MeshData::set_user_attrib_location(size_t attrib, int location) {
    if (attrib < user_attribs_.size()) user_attribs_[attrib].set_attrib_location(location);
}

int MeshData::get_user_attrib_size(size_t attrib) const {
    return attrib < user_attribs_.size() ? user_attribs_[attrib].get_size() : 0;
}

// User attributes are vec4 in every layout, hence 4 floats and 16 bytes whenever the attribute
// exists.
int MeshData::get_user_attrib_vector_dim(size_t attrib) const {
    return attrib < user_attribs_.size() ? 4 : 0;
}

int MeshData::get_user_attrib_elt_size(size_t attrib) const {
    return attrib < user_attribs_.size() ? 16 : 0;
}

// ---- Faces

bool MeshData::alloc_faces(size_t count, bool force_32) {
    free_faces();
    // The index width follows the number of vertices at this moment, so the vertices should be
    // allocated first. 65535 vertices still get 16-bit faces, 65536 get 32-bit ones. A later
    // change in the number of vertices does not convert the faces.
    const bool wide = force_32 || num_vertices_ >= 65536;
    const bool allocated = try_allocate([&] {
        if (wide)
            faces_32_.resize(count);
        else
            faces_16_.resize(count);
        face_normals_.resize(count);
        face_material_ids_.resize(count);
    });
    if (!allocated) {
        free_faces();
        return false;
    }
    // Set only once all three arrays exist, so a failure leaves the count at the 0 that
    // free_faces() gave it.
    num_faces_ = count;
    index_size_ = wide ? 32 : 16;
    triangle_type_ = MESH_FACE_TRIANGLE_TYPE_LIST;
    indices_dirty = true;
    return true;
}

bool MeshData::alloc_raw_indices(size_t count, MESH_FACE_TRIANGLE_TYPE type) {
    // For raw indices num_faces_ counts indices, not triangles, and the normals and material ids
    // get one entry per index too. get_num_triangles() turns the count into triangles.
    free_faces();
    const bool allocated = try_allocate([&] {
        raw_indices_.resize(count);
        face_normals_.resize(count);
        face_material_ids_.resize(count);
    });
    if (!allocated) {
        free_faces();
        return false;
    }
    num_faces_ = count;
    index_size_ = 32;
    triangle_type_ = type;
    indices_dirty = true;
    return true;
}

void MeshData::free_faces() {
    // shrink_to_fit lets the memory go, which clear() alone would keep.
    faces_16_.clear();
    faces_16_.shrink_to_fit();
    faces_32_.clear();
    faces_32_.shrink_to_fit();
    raw_indices_.clear();
    raw_indices_.shrink_to_fit();
    face_normals_.clear();
    face_normals_.shrink_to_fit();
    face_material_ids_.clear();
    face_material_ids_.shrink_to_fit();
    num_faces_ = 0;
    gpu.indices.stale = true;
}

// For face lists only; raw indices are refused. Each corner must name an existing vertex, so with
// no vertices allocated every face is rejected.
bool MeshData::set_face(size_t index, const FaceU32& face) {
    if (has_raw_indices() || index >= num_faces_) return false;
    if (face.a >= num_vertices_ || face.b >= num_vertices_ || face.c >= num_vertices_) return false;
    if (index_size_ == 16) {
        // The vertices may have been reallocated to a larger number after a 16-bit list was made.
        // Without this test the cast would wrap, and index 65536 would become 0.
        if (std::max({face.a, face.b, face.c}) > 0xFFFF) return false;
        faces_16_[index] = {static_cast<u16>(face.a), static_cast<u16>(face.b), static_cast<u16>(face.c)};
    } else {
        faces_32_[index] = face;
    }
    indices_dirty = true;
    return true;
}

size_t MeshData::get_num_triangles() const {
    if (!has_raw_indices()) return num_faces_;
    // Each index after the first two adds a triangle, so 5 indices make 3. The test for 3 keeps
    // the unsigned subtraction from wrapping.
    if (triangle_type_ == MESH_FACE_TRIANGLE_TYPE_STRIP) return num_faces_ >= 3 ? num_faces_ - 2 : 0;
    // Leftover indices that do not fill a triangle are ignored: 7 give 2 triangles.
    return num_faces_ / 3;
}

FaceU32 MeshData::get_triangle(size_t index) const {
    if (index >= get_num_triangles()) return {};
    if (has_raw_indices()) {
        if (triangle_type_ != MESH_FACE_TRIANGLE_TYPE_STRIP)
            return {raw_indices_[3 * index], raw_indices_[3 * index + 1], raw_indices_[3 * index + 2]};
        // Every other triangle of a strip is wound the other way round, as OpenGL draws it.
        if (index % 2 == 0) return {raw_indices_[index], raw_indices_[index + 1], raw_indices_[index + 2]};
        // Triangle 1 of a strip takes entries 2, 1 and 3 of the raw indices. Swapping the first
        // two keeps all triangles facing the same way.
        return {raw_indices_[index + 1], raw_indices_[index], raw_indices_[index + 2]};
    }
    if (index_size_ == 16) {
        const FaceU16& face = faces_16_[index];
        return {face.a, face.b, face.c};
    }
    return faces_32_[index];
}

// Checks every stored index against the current number of vertices, which matters for raw indices,
// as set_face() does not take them, and after the vertices have been reallocated. A mesh without
// faces counts as valid.
bool MeshData::has_valid_faces() const {
    const size_t count = num_vertices_;
    const auto in_range = [count](u32 index) { return index < count; };
    if (has_raw_indices()) return std::all_of(raw_indices_.begin(), raw_indices_.end(), in_range);
    if (index_size_ == 16)
        return std::all_of(faces_16_.begin(), faces_16_.end(),
                           [&](const FaceU16& f) { return in_range(f.a) && in_range(f.b) && in_range(f.c); });
    return std::all_of(faces_32_.begin(), faces_32_.end(),
                       [&](const FaceU32& f) { return in_range(f.a) && in_range(f.b) && in_range(f.c); });
}

// ---- Quad edges

bool MeshData::alloc_quad_edge_data(size_t count) {
    // Freeing first also switches wireframe_quad off, so it has to be set again after each
    // allocation.
    free_quad_edge_data();
    if (!try_allocate([&] { quad_edges_.resize(count); })) return false;
    quad_edges_dirty = true;
    return true;
}

void MeshData::free_quad_edge_data() {
    quad_edges_.clear();
    quad_edges_.shrink_to_fit();
    wireframe_quad = false;
    quad_edges_dirty = false;
    gpu.quad_edges.stale = true;
}

// ---- Material subsets

bool MeshData::alloc_subsets(size_t count) {
    free_subsets();
    return try_allocate([&] { subsets_.resize(count); });
}

void MeshData::free_subsets() {
    // Cleared before the subsets go, since a pointer to one of them would dangle afterwards.
    current_subset = nullptr;
    subsets_.clear();
    subsets_.shrink_to_fit();
}

// ---- Instance streams

bool MeshData::alloc_instance_streams(size_t count, const InstancingInitParams& params, int alignment) {
    // The old streams are released before the count is looked at, so a count of 0 returns false
    // and still empties them, unlike in alloc_vertex_data(). This call also marks the instance
    // data as stale for the GPU.
    free_instance_streams();
    if (count == 0) return false;
    // The order must be that of INSTANCE_STREAM, because get_instance_stream() uses the enumerator
    // as an index into the same array.
    const bool wanted[num_std_instance_streams] = {params.positions, params.rotations, params.scales,
                                                   params.colors, params.miscs};
    bool allocated = try_allocate([&] { instance_user_streams_.resize(params.num_user_streams); });
    // allocated is part of the loop condition, so the first failure ends the loop, and the user
    // streams below are then skipped too. A stream that is not wanted stays empty but can still be
    // fetched.
    for (size_t s = 0; allocated && s < num_std_instance_streams; ++s)
        if (wanted[s]) allocated = instance_streams_[s].allocate(count, alignment);
    for (VertexAttribArray& stream : instance_user_streams_)
        if (allocated) allocated = stream.allocate(count, alignment);
    if (!allocated) {
        free_instance_streams();
        return false;
    }
    num_instances_ = count;
    if (!instance_user_streams_.empty()) user_attrib_locations_dirty = true;
    return true;
}

void MeshData::free_instance_streams() {
    // The standard streams are fixed members and are emptied in place, while the user streams are
    // removed altogether.
    for (VertexAttribArray& stream : instance_streams_) stream.reset();
    instance_user_streams_.clear();
    num_instances_ = 0;
    gpu.instances.stale = true;
}

VertexAttribArray* MeshData::get_instance_stream(INSTANCE_STREAM stream) {
    return static_cast<u32>(stream) < num_std_instance_streams ? &instance_streams_[stream] : nullptr;
}

const VertexAttribArray* MeshData::get_instance_stream(INSTANCE_STREAM stream) const {
    return static_cast<u32>(stream) < num_std_instance_streams ? &instance_streams_[stream] : nullptr;
}

// The pointer ends with the next allocation or release of the instance streams, which rebuilds the
// vector.
VertexAttribArray* MeshData::get_instance_user_stream(size_t stream) {
    return stream < instance_user_streams_.size() ? &instance_user_streams_[stream] : nullptr;
}

const VertexAttribArray* MeshData::get_instance_user_stream(size_t stream) const {
    return stream < instance_user_streams_.size() ? &instance_user_streams_[stream] : nullptr;
}

// One stream with a pending update is enough; without user streams the answer is false.
bool MeshData::instancing_is_user_vertex_streams_update_needed() const {
    return std::any_of(instance_user_streams_.begin(), instance_user_streams_.end(),
                       [](const VertexAttribArray& stream) { return stream.is_update_needed(); });
}

// ---- The compact layouts

MeshData_64::MeshData_64() : CompactMeshData(VERTEX_FORMAT_64) {}
MeshData_32::MeshData_32() : CompactMeshData(VERTEX_FORMAT_32) {}
MeshData_PhysXCloth::MeshData_PhysXCloth() : CompactMeshData(VERTEX_FORMAT_PHYSX_CLOTH) {}

} // namespace omrin
