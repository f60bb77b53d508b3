// The vertex store of polylines.
#include <omrin/scene/geometry/polyline_data.h>

#include "core/checked.h"

namespace omrin {

PolylineData::PolylineData() = default;

void PolylineData::update_thread() {
    thread_.update();
}

bool PolylineData::check_thread() const {
    return thread_ == Thread();
}

bool PolylineData::alloc_user_vertex_attribs(size_t count) {
    // A count of 0 returns before anything is freed, so the present attributes stay.
    if (count == 0) return false;
    free_user_vertex_attribs();
    bool allocated = try_allocate([&] { user_attribs_.resize(count); });
    // Each array gets as many elements as there are vertices now, so the vertices must be
    // allocated first. After one failure the rest are skipped and all are freed: the caller gets
    // every array or none.
    for (VertexAttribArray& array : user_attribs_)
        if (allocated) allocated = array.allocate(get_num_vertices(), alignment);
    if (!allocated) {
        free_user_vertex_attribs();
        return false;
    }
    // Set only on success, and cleared again when the attributes are freed.
    user_attrib_locations_dirty = true;
    return true;
}

bool PolylineData::free_user_vertex_attribs() {
    user_attribs_.clear();
    user_attrib_locations_dirty = false;
    return true;
}

void PolylineData::set_user_attrib(size_t attrib, size_t index, const vec4& value) {
    if (attrib < user_attribs_.size()) user_attribs_[attrib].set(index, value);
}

vec4 PolylineData::get_user_attrib(size_t attrib, size_t index) const {
    return attrib < user_attribs_.size() ? user_attribs_[attrib].get(index) : vec4();
}

} // namespace omrin
