// The polyline: its store, its vertices and lines, the lines added one by one, and its drawing.
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/geometry/polyline.h>

#include "core/checked.h"
#include "scene/geometry/shared_store.h"

#include <algorithm>

namespace omrin {

// Starts with an empty store of its own, so the sizing and vertex methods work at once. They fail
// or do nothing after _cleanup() until a store is set again.
Polyline::Polyline() {
    set_type(NODE_TYPE_POLYLINE);
    _set_polyline_data(nullptr, new PolylineData);
}

// A polyline deleted without its cleanup still lets go of its store, so that the store is not lost.
Polyline::~Polyline() {
    _set_polyline_data(nullptr, nullptr);
}

// ---- The store

bool Polyline::init_polyline_data(Renderer* renderer) {
    // Only this polyline moves to the new store; others that shared the old one keep it.
    return _set_polyline_data(renderer, new PolylineData);
}

// Afterwards both polylines hold one store, so vertices, render mode and draw range changed
// through one show in the other. If the other has no store, this one ends up without one too.
bool Polyline::share_polyline_data(Renderer* renderer, Polyline* other) {
    if (!other) return false;
    return _set_polyline_data(renderer, other->store_);
}

bool Polyline::cleanup_polyline_data(Renderer* renderer) {
    return _set_polyline_data(renderer, nullptr);
}

// The single place where store_ changes, which keeps the count of holders right. Null lets go of
// the store.
bool Polyline::_set_polyline_data(Renderer* renderer, PolylineData* store) {
    hold_shared_store(store_, store, [renderer](PolylineData* last) {
        // Runs only for the last holder, just before the store is deleted. Without a renderer the
        // GPU step is skipped.
        if (renderer) renderer->polyline_gpu_free(last);
    });
    return true;
}

bool Polyline::_cleanup(Renderer* renderer) {
    _set_polyline_data(renderer, nullptr);
    return Object::_cleanup(renderer);
}

// ---- Sizing

bool Polyline::set_vertex_alloc_params(int alignment) {
    if (!store_) return false;
    // Takes effect at the next alloc_vertex_data(); vertices already allocated stay as they are.
    store_->alignment = alignment;
    return true;
}

bool Polyline::alloc_vertex_data(size_t count) {
    if (!store_) return false;
    // Marked before the allocation, so the GPU buffer counts as outdated even if that fails.
    store_->vertex_buffer.stale = true;
    const bool allocated = store_->vertices.allocate(count, store_->alignment);
    // Two vertices make a line and an odd one is left over: 5 vertices give 2 lines. The count is
    // read back from the array, so it matches what was really allocated.
    store_->num_lines = store_->vertices.get_num_elements() / 2;
    store_->vertices.update_needed(true);
    return allocated;
}

bool Polyline::initialize(size_t count, LINE_RENDER_MODE mode) {
    if (!alloc_vertex_data(count)) return false;
    // A failed allocation leaves the render mode as it was.
    store_->render_mode = mode;
    return true;
}

// Empties the vertices but keeps the store, its holders and its settings.
void Polyline::free_polyline_data() {
    if (!store_ || store_->get_num_vertices() == 0) return;
    store_->vertices.reset();
    store_->vertex_buffer.stale = true;
}

// ---- Vertices

bool Polyline::set_member(size_t index, vec4 Vertex::*member, const vec4& value) {
    // The setters for a single vertex all pass through here, so this check guards them all.
    if (!store_ || index >= store_->get_num_vertices()) return false;
    store_->vertices.data()[index].*member = value;
    // Without this mark the change would stay in memory only.
    store_->vertices.update_needed(true);
    return true;
}

bool Polyline::set_vertex_position(size_t index, const vec3& position) {
    return set_member(index, &Vertex::position, vec4(position));
}

bool Polyline::set_vertex_position(size_t index, const vec4& position) {
    return set_member(index, &Vertex::position, position);
}

bool Polyline::set_vertex_position(size_t index, float x, float y, float z) {
    return set_member(index, &Vertex::position, vec4(x, y, z, 1));
}

bool Polyline::set_vertex_position(size_t index, float x, float y, float z, float w) {
    return set_member(index, &Vertex::position, vec4(x, y, z, w));
}

bool Polyline::set_vertex_color(size_t index, const vec4& color) {
    return set_member(index, &Vertex::color, color);
}

vec4 Polyline::get_vertex_position(size_t index) const {
    return store_ ? store_->vertices.get(index).position : vec4();
}

vec4 Polyline::get_vertex_color(size_t index) const {
    return store_ ? store_->vertices.get(index).color : vec4();
}

void Polyline::set_line_members(size_t line, vec4 Vertex::*member, const vec4& a, const vec4& b) {
    if (!store_ || line >= store_->num_lines) return;
    set_member(2 * line, member, a);
    set_member(2 * line + 1, member, b);
}

void Polyline::set_line_position(size_t line, const vec4& a, const vec4& b) {
    set_line_members(line, &Vertex::position, a, b);
}

void Polyline::set_line_color(size_t line, const vec4& a, const vec4& b) {
    set_line_members(line, &Vertex::color, a, b);
}

// Overwrites the colour of each vertex in the store, and so of each polyline sharing it, then
// passes the call on to the base class.
void Polyline::set_vertices_color(const vec4& color, Node* node) {
    if (store_ && store_->get_num_vertices() > 0) {
        for (size_t i = 0; i < store_->get_num_vertices(); ++i) store_->vertices.data()[i].color = color;
        store_->vertices.update_needed(true);
    }
    Object::set_vertices_color(color, node);
}

size_t Polyline::get_num_vertices(Node* node) const {
    return (store_ ? store_->get_num_vertices() : 0) + Object::get_num_vertices(node);
}

int Polyline::get_renderer_id() const {
    return store_ ? store_->renderer_id : 0;
}

void Polyline::set_tessellation_state(bool on, Node* node) {
    if (store_) store_->tessellation = on;
    Object::set_tessellation_state(on, node);
}

// ---- Line by line

size_t Polyline::add_line(const vec4& a, const vec4& b) {
    // Without colours given, a line runs from red at its first end to green at its second.
    return add_line_v2(a, vec4(1, 0, 0, 1), b, vec4(0, 1, 0, 1));
}

// Queues the line in user_lines_ and leaves the store alone; the next _build() moves the queue
// over. Returns the line's place in the queue, or SIZE_MAX when memory runs out.
size_t Polyline::add_line_v2(const vec4& a, const vec4& color_a, const vec4& b, const vec4& color_b) {
    Vertex first, second;
    first.position = a;
    first.color = color_a;
    second.position = b;
    second.color = color_b;
    first.normal = second.normal = vec4(0, 1, 0, 0);
    if (!try_allocate([&] {
            // Room for both ends is made first, so the queue cannot be left with half a line.
            user_lines_.reserve(user_lines_.size() + 2);
            user_lines_.push_back(first);
            user_lines_.push_back(second);
        }))
        return SIZE_MAX;
    update_build_state(true);
    // With 2 vertices queued this is 1 / 2 = 0, with 4 it is 3 / 2 = 1. Numbering starts again at
    // 0 once a build has emptied the queue.
    return (user_lines_.size() - 1) / 2;
}

bool Polyline::build_line(const vec4& a, const vec4& b) {
    return add_line(a, b) != SIZE_MAX;
}

// The queued lines replace the store's vertices and are not added to them, so lines from an
// earlier build are gone afterwards.
bool Polyline::_user_geometry_build() {
    if (user_lines_.empty()) return false;
    const size_t count = user_lines_.size();
    free_polyline_data();
    // After a cleanup there may be no store to fill.
    if (!store_) _set_polyline_data(nullptr, new PolylineData);
    // On failure the queue is kept, since it is emptied only after the copy.
    if (!alloc_vertex_data(count)) return false;
    for (size_t i = 0; i < count; ++i) {
        Vertex& vertex = store_->vertices.data()[i];
        vertex.position = user_lines_[i].position;
        vertex.color = user_lines_[i].color;
        vertex.normal = user_lines_[i].normal;
        vertex.uv0 = user_lines_[i].uv0;
    }
    _user_geometry_cleanup();
    return true;
}

bool Polyline::_user_geometry_cleanup() {
    if (user_lines_.empty()) return false;
    user_lines_.clear();
    // Clearing alone would keep the memory reserved.
    user_lines_.shrink_to_fit();
    return true;
}

bool Polyline::_build() {
    if (!get_build_state()) return Object::_build();
    // Cleared before the work, so a failed build is not tried again until something sets the
    // state, as adding a line does.
    update_build_state(false);
    if (!_user_geometry_build()) return false;
    return Object::_build();
}

// ---- Draw range

namespace {

// What lies past the end becomes the end.
int cut_to(int value, size_t limit) {
    // For a limit of 6, 10 becomes 6 and 4 stays. A negative value passes through unchanged.
    return value >= 0 && static_cast<size_t>(value) >= limit ? static_cast<int>(limit) : value;
}

} // namespace

void Polyline::set_vertex_start_offset(int offset) {
    if (store_) store_->vertex_start_offset = cut_to(offset, store_->get_num_vertices());
}

void Polyline::set_vertex_end_offset(int offset) {
    if (store_) store_->vertex_end_offset = cut_to(offset, store_->get_num_vertices());
}

void Polyline::set_line_start_offset(int offset) {
    if (!store_) return;
    const int lines = static_cast<int>(store_->num_lines);
    // Out-of-range values on either side, negative ones included, become the line count, where the
    // vertex setters keep negatives.
    store_->line_start_offset = offset < 0 || offset > lines ? lines : offset;
    set_vertex_start_offset(2 * store_->line_start_offset);
}

void Polyline::set_line_end_offset(int offset) {
    if (!store_) return;
    const int lines = static_cast<int>(store_->num_lines);
    store_->line_end_offset = offset < 0 || offset > lines ? lines : offset;
    set_vertex_end_offset(2 * store_->line_end_offset);
}

int Polyline::get_vertex_start_offset() const {
    return store_ ? store_->vertex_start_offset : 0;
}

int Polyline::get_vertex_end_offset() const {
    // The value without a store is -1 here but 0 for the start.
    return store_ ? store_->vertex_end_offset : -1;
}

int Polyline::get_line_start_offset() const {
    return store_ ? store_->line_start_offset : 0;
}

int Polyline::get_line_end_offset() const {
    return store_ ? store_->line_end_offset : -1;
}

// ---- Writing straight into the GPU buffer

Vertex* Polyline::map_vertex_buffer(Renderer* renderer) {
    if (!store_) return nullptr;
    // Without a renderer nothing is mapped and the pointer from the last mapping is returned, or
    // null if there is none.
    if (renderer)
        store_->mapped_vertices = static_cast<Vertex*>(renderer->vertex_buffer_map(store_->vertex_buffer.id));
    return store_->mapped_vertices;
}

bool Polyline::unmap_vertex_buffer(Renderer* renderer) {
    // The pointer is dropped first, so that it is not handed out after the buffer is unmapped.
    if (store_) store_->mapped_vertices = nullptr;
    if (renderer) renderer->vertex_buffer_unmap();
    return true;
}

Vertex* Polyline::get_mapped_vertex_buffer() const {
    return store_ ? store_->mapped_vertices : nullptr;
}

// ---- Drawing

void Polyline::_render(Renderer* renderer) {
    render_with_material(renderer, get_material_by_index(0));
}

void Polyline::render_geometry(Renderer* renderer) {
    render_geometry_steps(renderer);
}

void Polyline::render_geometry_prepare(Renderer* renderer) {
    if (!renderer) return;
    if (!store_) {
        // Records the failure for a polyline without a store; the draw and finish steps below then
        // do nothing.
        set_prepare_failed(true);
        return;
    }
    if (GpuProgramData* program = renderer->gpu_program_get_current()) {
        // The store must know how the current program takes its attributes before
        // polyline_render_prepare() receives it. With no program the choice falls back to false.
        store_->set_use_generic_vertex_attribs_state(program->get_use_generic_vertex_attribs_state());
        renderer->gpu_program_bind_uniforms(program);
    } else {
        store_->set_use_generic_vertex_attribs_state(false);
    }
    if (!renderer->polyline_render_prepare(store_)) set_prepare_failed(true);
}

void Polyline::render_geometry_draw(Renderer* renderer) {
    // The range goes to the renderer as stored, in vertices, negative values included.
    if (renderer && store_)
        renderer->polyline_render_draw(store_, store_->vertex_start_offset, store_->vertex_end_offset);
}

void Polyline::render_geometry_finish(Renderer* renderer) {
    if (renderer && store_) renderer->polyline_render_finish(store_);
}

} // namespace omrin
