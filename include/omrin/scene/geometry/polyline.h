/// \file
/// The drawable for lines.
#pragma once

#include <omrin/scene/geometry/polyline_data.h>
#include <omrin/scene/object.h>

#include <vector>

namespace omrin {

/// Separate lines, one strip or a closed loop, drawn with the object's first material.
///
/// Either size it with `initialize` and write its vertices, or add lines one by one and `build`. New
/// vertices are black. Given an index out of range, or no store, setters change nothing and getters return
/// (0, 0, 0, 1).
class OMRIN_API Polyline : public Object {
public:
    /// Starts with an empty store of its own, drawn as a strip.
    Polyline();
    ~Polyline() override;

    /// \name The store
    /// Several polylines may hold one store. The last to let go deletes it, and has the renderer, when one
    /// is given, free its GPU objects.
    ///@{
    bool init_polyline_data(Renderer* renderer);                      ///< Takes a new, empty store.
    bool share_polyline_data(Renderer* renderer, Polyline* other);    ///< False for a null `other`.
    bool cleanup_polyline_data(Renderer* renderer);                   ///< Holds no store afterwards.
    bool _set_polyline_data(Renderer* renderer, PolylineData* store); ///< `store` comes from `new`.
    PolylineData* get_polyline_data() const { return store_; }
    ///@}

    /// Above 0, the next vertex array starts at a multiple of `alignment` bytes, a power of two.
    bool set_vertex_alloc_params(int alignment);

    /// Replaces the vertices by `count` new ones. False, leaving none, when memory runs out.
    bool alloc_vertex_data(size_t count);

    /// `alloc_vertex_data`, and how to join the vertices.
    bool initialize(size_t count, LINE_RENDER_MODE mode);

    /// Frees the vertices. The line count, the draw range and the user attributes stay.
    void free_polyline_data();

    /// \name Vertices
    /// A position given without w gets w = 1. Any change sends the whole array to the GPU again.
    ///@{
    bool set_vertex_position(size_t index, const vec3& position);
    bool set_vertex_position(size_t index, const vec4& position);
    bool set_vertex_position(size_t index, float x, float y, float z);
    bool set_vertex_position(size_t index, float x, float y, float z, float w);
    bool set_vertex_color(size_t index, const vec4& color);
    vec4 get_vertex_position(size_t index) const;
    vec4 get_vertex_color(size_t index) const;
    ///@}

    /// \name Lines
    /// Line k is the vertices 2k and 2k + 1, whatever the render mode.
    ///@{
    void set_line_position(size_t line, const vec4& a, const vec4& b);
    void set_line_color(size_t line, const vec4& a, const vec4& b);
    ///@}

    /// \name Line by line
    /// The next `build` replaces the vertices by the lines added since the last one. It keeps the render
    /// mode, so in a strip they are joined up. `add_line` runs from red to green. Both forms return the new
    /// line's index, or the largest `size_t` when memory runs out.
    ///@{
    size_t add_line(const vec4& a, const vec4& b);
    size_t add_line_v2(const vec4& a, const vec4& color_a, const vec4& b, const vec4& color_b);
    bool build_line(const vec4& a, const vec4& b); ///< `add_line`, telling whether it worked.
    bool _user_geometry_build();                   ///< Moves the added lines into the store; false if none.
    bool _user_geometry_cleanup();                 ///< Forgets the added lines; false if none.
    ///@}

    /// \name Draw range
    /// Drawing begins at the start offset. The end offset is, despite its name, the *number* of vertices
    /// drawn; below 1 (it is -1 at first) all the rest. Offsets are cut to the vertex or line count at the
    /// time of the call. A line offset also sets the vertex offset, and a negative one means the line count.
    ///@{
    void set_vertex_start_offset(int offset);
    void set_vertex_end_offset(int offset);
    void set_line_start_offset(int offset);
    void set_line_end_offset(int offset);
    int get_vertex_start_offset() const;
    int get_vertex_end_offset() const;
    int get_line_start_offset() const;
    int get_line_end_offset() const;
    ///@}

    /// \name Writing straight into the GPU buffer
    /// The buffer exists from the first `render_geometry_prepare` on; until then the result is null. The
    /// memory is write-only, and what is written there lasts until a setter changes a vertex.
    ///@{
    Vertex* map_vertex_buffer(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    Vertex* get_mapped_vertex_buffer() const;
    ///@}

    using Object::set_vertices_color;
    void set_vertices_color(const vec4& color, Node* node = nullptr) override;
    void set_tessellation_state(bool on, Node* node = nullptr) override;
    size_t get_num_vertices(Node* node = nullptr) const override;
    int get_renderer_id() const override;

    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    void render_geometry_draw(Renderer* renderer) override;
    void render_geometry_finish(Renderer* renderer) override;

protected:
    bool _cleanup(Renderer* renderer) override;
    bool _build() override;
    void _render(Renderer* renderer) override;

private:
    bool set_member(size_t index, vec4 Vertex::*member, const vec4& value);
    void set_line_members(size_t line, vec4 Vertex::*member, const vec4& a, const vec4& b);

    PolylineData* store_ = nullptr;
    std::vector<Vertex> user_lines_;
};

} // namespace omrin
