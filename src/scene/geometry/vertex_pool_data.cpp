// The vertex store of a pool of points.
#include <omrin/scene/geometry/vertex_pool_data.h>

namespace omrin {
namespace {

// Indexed by the attribute type, so the order has to follow the values of VERTEX_ATTRIB_TYPE.
vec4 Vertex::*const pool_members[num_pool_vertex_attribs] = {&Vertex::position, &Vertex::color,
                                                             &Vertex::normal};

} // namespace

VertexPoolData::~VertexPoolData() {
    cleanup();
}

bool VertexPoolData::init(size_t count) {
    return init_v2(count, false);
}

// A count of 0 is refused before cleanup(), so the old contents survive it. Any other count drops
// them first, even if the allocation then fails.
bool VertexPoolData::init_v2(size_t count, bool separate) {
    if (count == 0) return false;
    cleanup();
    separate_arrays_ = separate;
    bool allocated = true;
    if (separate) {
        for (VertexAttribArray& array : arrays)
            if (allocated) allocated = array.allocate(count);
    } else {
        allocated = records.allocate(count);
    }
    // Some of the separate arrays may have succeeded, and cleanup() gives those back too.
    if (!allocated) {
        cleanup();
        return false;
    }
    // set_attrib() ignores an index at or past num_vertices_, so the count must be set before the
    // colours are filled with white.
    num_vertices_ = count;
    for (size_t i = 0; i < count; ++i) set_attrib(VERTEX_ATTRIB_TYPE_COLOR, i, vec4(1, 1, 1, 1));
    return true;
}

// The count goes with the arrays, so that no accessor reaches for freed memory.
bool VertexPoolData::cleanup() {
    records.reset();
    for (VertexAttribArray& array : arrays) array.reset();
    num_vertices_ = 0;
    gpu_objects_stale = true;
    return true;
}

size_t VertexPoolData::get_vertices_total_size_bytes() const {
    return num_vertices_ * (separate_arrays_ ? num_pool_vertex_attribs * sizeof(vec4) : sizeof(Vertex));
}

// A bad type or index is ignored without a sign. The cast makes a negative type a large number, so
// one comparison covers both ends.
void VertexPoolData::set_attrib(VERTEX_ATTRIB_TYPE type, size_t index, const vec4& value) {
    if (static_cast<u32>(type) >= num_pool_vertex_attribs || index >= num_vertices_) return;
    if (separate_arrays_) {
        arrays[type].set(index, value);
    } else {
        records.data()[index].*pool_members[type] = value;
        records.update_needed(true);
    }
}

// Here a bad type or index gives a default vec4.
vec4 VertexPoolData::get_attrib(VERTEX_ATTRIB_TYPE type, size_t index) const {
    if (static_cast<u32>(type) >= num_pool_vertex_attribs || index >= num_vertices_) return vec4();
    return separate_arrays_ ? arrays[type].get(index) : records.get(index).*pool_members[type];
}

void VertexPoolData::set_vertex_source(GpuBufferData* source) {
    GpuBufferData* chosen = source ? source : &own_buffer;
    // A vertex array object records the buffer it reads.
    if (chosen != source_) gpu_objects_stale = true;
    source_ = chosen;
}

} // namespace omrin
