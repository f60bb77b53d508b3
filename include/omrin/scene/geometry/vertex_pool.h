/// \file
/// The drawable for points.
#pragma once

#include <omrin/scene/geometry/vertex_pool_data.h>
#include <omrin/scene/object.h>

#include <memory>

namespace omrin {

class GpuBuffer;

/// Points with a position, a colour and a normal each, drawn as point sprites at first.
///
/// A pool binds no material: it draws with the GPU program and the textures that are current. Given an index
/// out of range, setters change nothing and getters return (0, 0, 0, 1). `cleanup` leaves the pool empty.
class OMRIN_API VertexPool : public Object {
public:
    VertexPool();
    ~VertexPool() override;

    /// Replaces the vertices by `count` white ones at the origin. With `separate` each attribute has an array
    /// of its own and is sent to the GPU only when it changed; without, the pool holds `Vertex` records.
    /// False for 0, which changes nothing, and when memory runs out, which leaves the pool empty.
    bool init_pool(size_t count, bool separate);

    size_t get_pool_size() const;

    /// The records; null with separate arrays. Writing through the pointer does not tell the renderer: once
    /// the pool has been drawn, such changes show only after a setter has been called.
    Vertex* get_pool_ptr();

    /// \name Vertices
    /// A position given without w gets w = 1, a normal w = 0.
    ///@{
    void set_vertex_position(size_t index, const vec3& position);
    void set_vertex_position(size_t index, const vec4& position);
    void set_vertex_position(size_t index, float x, float y, float z, float w);
    void set_vertex_color(size_t index, const vec4& color);
    void set_vertex_color(size_t index, float r, float g, float b, float a);
    void set_vertex_normal(size_t index, const vec3& normal);
    void set_vertex_normal(size_t index, const vec4& normal);
    void set_vertex_normal(size_t index, float x, float y, float z, float w);
    vec4 get_vertex_position(size_t index) const;
    vec4 get_vertex_color(size_t index) const;
    vec4 get_vertex_normal(size_t index) const;
    ///@}

    /// \name Draw range
    /// A count below 1 (it is -1 at first) draws all the rest. What lies outside the pool is left out.
    ///@{
    void set_render_start_offset(int first);
    void set_render_num_vertices(int count);
    ///@}

    /// \name Point sprites
    /// While on, the vertex shader sets the size of each point and textures are spread over it.
    ///@{
    void set_point_sprite_state(bool on);
    bool get_point_sprite_state() const;
    ///@}

    /// Draws from `buffer` instead of the pool's own vertices; null goes back to those.
    ///
    /// The buffer must be laid out like the pool (see `VertexPoolData`) and is neither written nor freed. No
    /// reference is taken, so it must live as long as the pool draws from it. When a compute program writes
    /// it, call `Renderer::vertex_pool_memory_barrier` before drawing.
    bool set_vertex_source(GpuBuffer* buffer);

    /// \name Copies to and from a GPU buffer
    /// All the records, at the start of the buffer. False, changing nothing, with separate arrays, without a
    /// renderer, or when the buffer is null, too small or cannot be mapped.
    ///@{
    bool vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    bool vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer);
    ///@}

    /// \name Writing straight into the buffer that is drawn
    /// Null with separate arrays. The pool's own buffer exists from the first `render_geometry_prepare` on.
    /// The memory is write-only, and what is written there lasts until a setter changes a vertex.
    ///@{
    Vertex* map_vertex_buffer(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    Vertex* get_mapped_vertex_buffer() const;
    ///@}

    /// The pool size; children never count.
    size_t get_num_vertices(Node* node = nullptr) const override;

    /// Null with separate arrays; see `get_pool_ptr` on writing through it.
    Vertex* get_vertex(size_t index) override;
    Vertex get_vertex_v2(size_t index) const override;
    int get_renderer_id() const override;

    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;

protected:
    bool _cleanup(Renderer* renderer) override;
    void _render(Renderer* renderer) override;

private:
    std::unique_ptr<VertexPoolData> store_;
};

} // namespace omrin
