// The pool of points: its vertices, where they are drawn from, and its drawing.
#include <omrin/gpu/gpu_buffer.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include <cstring>

namespace omrin {

// The store exists from the start but holds no vertices until init_pool(), so the accessors can be
// called on an empty pool.
VertexPool::VertexPool() : store_(std::make_unique<VertexPoolData>()) {
    set_type(NODE_TYPE_VERTEX_POOL);
}

VertexPool::~VertexPool() = default;

// The renderer has to release its GPU objects while the store still describes them, so it goes
// before cleanup(). Without a renderer just the memory on this side is given up.
bool VertexPool::_cleanup(Renderer* renderer) {
    if (renderer) renderer->vertex_pool_gpu_free(store_.get());
    store_->cleanup();
    return Object::_cleanup(renderer);
}

// separate chooses one array per attribute instead of one array of whole Vertex records. Several
// methods below work with records alone and refuse the separate layout. A count of 0 gives false.
bool VertexPool::init_pool(size_t count, bool separate) {
    return separate ? store_->init_v2(count, true) : store_->init(count);
}

size_t VertexPool::get_pool_size() const {
    return store_->get_num_vertices();
}

// Points into the records, so the pointer lasts until the next init_pool() or cleanup. Writes
// through it bypass set_attrib(), which is where a changed record gets its update mark.
Vertex* VertexPool::get_pool_ptr() {
    return store_->records.data();
}

// ---- Vertices

void VertexPool::set_vertex_position(size_t index, const vec3& position) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_POSITION, index, vec4(position));
}
void VertexPool::set_vertex_position(size_t index, const vec4& position) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_POSITION, index, position);
}
void VertexPool::set_vertex_position(size_t index, float x, float y, float z, float w) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_POSITION, index, vec4(x, y, z, w));
}
void VertexPool::set_vertex_color(size_t index, const vec4& color) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_COLOR, index, color);
}
void VertexPool::set_vertex_color(size_t index, float r, float g, float b, float a) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_COLOR, index, vec4(r, g, b, a));
}
void VertexPool::set_vertex_normal(size_t index, const vec3& normal) {
    // A normal is a direction, and w = 0 keeps a translation from moving it.
    store_->set_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index, vec4(normal.x, normal.y, normal.z, 0));
}
void VertexPool::set_vertex_normal(size_t index, const vec4& normal) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index, normal);
}
void VertexPool::set_vertex_normal(size_t index, float x, float y, float z, float w) {
    store_->set_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index, vec4(x, y, z, w));
}
vec4 VertexPool::get_vertex_position(size_t index) const {
    return store_->get_attrib(VERTEX_ATTRIB_TYPE_POSITION, index);
}
vec4 VertexPool::get_vertex_color(size_t index) const {
    return store_->get_attrib(VERTEX_ATTRIB_TYPE_COLOR, index);
}
vec4 VertexPool::get_vertex_normal(size_t index) const {
    return store_->get_attrib(VERTEX_ATTRIB_TYPE_NORMAL, index);
}

size_t VertexPool::get_num_vertices(Node* /*node*/) const {
    return store_->get_num_vertices();
}

// A pointer to a whole Vertex exists just in the record layout, so separate arrays give null, as
// does an index past the end.
Vertex* VertexPool::get_vertex(size_t index) {
    if (store_->has_separate_vertex_arrays() || index >= store_->get_num_vertices()) return nullptr;
    return store_->records.data() + index;
}

// Works in both layouts because it returns a copy. With separate arrays the vertex is put together
// from position, colour and normal, and its other fields keep their defaults. An index past the
// end gives a default Vertex.
Vertex VertexPool::get_vertex_v2(size_t index) const {
    if (index >= store_->get_num_vertices()) return Vertex();
    if (!store_->has_separate_vertex_arrays()) return store_->records.get(index);
    Vertex vertex;
    vertex.position = get_vertex_position(index);
    vertex.color = get_vertex_color(index);
    vertex.normal = get_vertex_normal(index);
    return vertex;
}

int VertexPool::get_renderer_id() const {
    return store_->renderer_id;
}

// ---- Draw range, sprites and source

void VertexPool::set_render_start_offset(int first) {
    // Neither this offset nor the count below is compared with the pool's size here.
    store_->render_start = first;
}

void VertexPool::set_render_num_vertices(int count) {
    store_->render_count = count;
}

void VertexPool::set_point_sprite_state(bool on) {
    store_->set_point_sprite_state(on);
}

bool VertexPool::get_point_sprite_state() const {
    return store_->get_point_sprite_state();
}

// Null sends the pool back to its own buffer.
bool VertexPool::set_vertex_source(GpuBuffer* buffer) {
    store_->set_vertex_source(buffer ? buffer->get_data() : nullptr);
    return true;
}

// ---- Copies to and from a GPU buffer

namespace {

// The mapped memory of `buffer`, when it holds at least `bytes`; null otherwise, with the buffer unmapped.
void* map_at_least(Renderer* renderer, GpuBuffer* buffer, const char* access, size_t bytes) {
    // The declared size is tested before mapping, so a buffer known to be too small is not mapped
    // at all.
    const GpuBufferData* data = buffer->get_data();
    if (!data || data->size < bytes) return nullptr;
    void* mapped = buffer->map(renderer, access);
    if (!mapped) return nullptr;
    // The mapping may cover less than was declared. The caller gets null then and would not unmap,
    // so the mapping is undone here.
    if (data->mapped_size < bytes) {
        buffer->unmap(renderer);
        return nullptr;
    }
    return mapped;
}

} // namespace

// The copy is one block of Vertex records, so separate arrays and an unallocated pool are refused.
bool VertexPool::vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer) {
    if (!renderer || !buffer || store_->has_separate_vertex_arrays() || !store_->records.data()) return false;
    // The whole pool is copied, whatever draw range is set.
    const size_t bytes = store_->get_vertices_total_size_bytes();
    void* mapped = map_at_least(renderer, buffer, "GL_WRITE_ONLY", bytes);
    if (!mapped) return false;
    std::memcpy(mapped, store_->records.data(), bytes);
    buffer->unmap(renderer);
    return true;
}

bool VertexPool::vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer) {
    if (!renderer || !buffer || store_->has_separate_vertex_arrays() || !store_->records.data()) return false;
    const size_t bytes = store_->get_vertices_total_size_bytes();
    const void* mapped = map_at_least(renderer, buffer, "GL_READ_ONLY", bytes);
    if (!mapped) return false;
    // The buffer must hold Vertex records in this layout: the bytes are taken as they are.
    std::memcpy(static_cast<void*>(store_->records.data()), mapped, bytes);
    buffer->unmap(renderer);
    // The memcpy() goes past set_attrib(), so the records are marked as changed by hand.
    store_->records.update_needed(true);
    return true;
}

// ---- Writing straight into the buffer that is drawn

Vertex* VertexPool::map_vertex_buffer(Renderer* renderer) {
    // Without a renderer nothing new is mapped and the pointer of the last mapping comes back. A
    // mapping that fails stores null, so the old pointer does not linger.
    if (store_->has_separate_vertex_arrays()) return nullptr;
    if (renderer)
        store_->mapped_vertices =
            static_cast<Vertex*>(renderer->gpu_buffer_map(store_->get_vertex_source(), "GL_WRITE_ONLY"));
    return store_->mapped_vertices;
}

// The source is looked up again here, so set_vertex_source() must not be called between mapping
// and unmapping, or another buffer would be unmapped. Without a renderer just the stored pointer
// is dropped.
bool VertexPool::unmap_vertex_buffer(Renderer* renderer) {
    store_->mapped_vertices = nullptr;
    if (renderer) renderer->gpu_buffer_unmap(store_->get_vertex_source());
    return true;
}

Vertex* VertexPool::get_mapped_vertex_buffer() const {
    return store_->mapped_vertices;
}

// ---- Drawing

// A pool binds no material: it draws with the program that is current.
void VertexPool::_render(Renderer* renderer) {
    render_with_material(renderer, nullptr);
    Object::_render(renderer);
}

void VertexPool::render_geometry(Renderer* renderer) {
    render_geometry_steps(renderer);
}

// Settles how the attributes are fed before the renderer prepares the store: the current program
// decides between generic and built-in attributes, and without a program the built-in ones are
// used. A failure of the renderer is recorded through set_prepare_failed().
void VertexPool::render_geometry_prepare(Renderer* renderer) {
    if (!renderer) return;
    if (GpuProgramData* program = renderer->gpu_program_get_current()) {
        store_->set_use_generic_vertex_attribs_state(program->get_use_generic_vertex_attribs_state());
        renderer->gpu_program_bind_uniforms(program);
    } else {
        store_->set_use_generic_vertex_attribs_state(false);
    }
    if (!renderer->vertex_pool_render_prepare(store_.get())) set_prepare_failed(true);
}

void VertexPool::render_geometry_draw(Renderer* renderer) {
    if (renderer) renderer->vertex_pool_render_draw(store_.get());
}

void VertexPool::render_geometry_finish(Renderer* renderer) {
    if (renderer) renderer->vertex_pool_render_finish(store_.get());
}

} // namespace omrin
