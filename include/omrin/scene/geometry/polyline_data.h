/// \file
/// The vertex store that polylines share and the renderer draws.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/thread.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/geometry/vertex_attrib_array.h>

#include <vector>

namespace omrin {

/// How a polyline joins its vertices. Any other value draws nothing.
enum LINE_RENDER_MODE : int {
    LINE_RENDER_MODE_LINES = 0,      ///< In pairs.
    LINE_RENDER_MODE_LINE_STRIP = 1, ///< Each to the next.
    LINE_RENDER_MODE_LINE_LOOP = 2   ///< Each to the next, and the last to the first.
};

/// The geometry of a Polyline. It owns its arrays; Renderer::polyline_gpu_free() deletes its GPU objects.
class OMRIN_API PolylineData {
public:
    PolylineData();
    PolylineData(const PolylineData&) = delete;
    PolylineData& operator=(const PolylineData&) = delete;

    /// \name Holders
    /// The number of polylines that hold the store, never below 0. The last to let go deletes it.
    ///@{
    void inc_ref() { ++ref_count_; }
    void dec_ref() { ref_count_ -= ref_count_ > 0 ? 1 : 0; }
    int get_ref() const { return ref_count_; }
    ///@}

    /// \name Creating thread
    /// The only thread on which the store's GPU objects are freed. update_thread() makes it the calling one.
    ///@{
    Thread& get_thread() { return thread_; }
    Thread* get_thread_ptr() { return &thread_; }
    void update_thread();
    bool check_thread() const;
    ///@}

    size_t get_num_vertices() const { return vertices.get_num_elements(); }

    /// On selects the renderer's vertex-array-object path. A polyline sets it from the program before each
    /// draw.
    void set_use_generic_vertex_attribs_state(bool on) { generic_attribs_ = on; }
    bool get_use_generic_vertex_attribs_state() const { return generic_attribs_; }

    /// \name User attributes
    /// Extra vec4 values per vertex. The OpenGL renderer looks up their shader locations but does not send
    /// them. Out of range, the setter does nothing and the getter returns (0, 0, 0, 1).
    ///@{
    /// `count` arrays as long as the vertices are now, in place of the present ones. False for 0, and when
    /// memory runs out, which leaves none.
    bool alloc_user_vertex_attribs(size_t count);
    bool free_user_vertex_attribs();
    void set_user_attrib(size_t attrib, size_t index, const vec4& value);
    vec4 get_user_attrib(size_t attrib, size_t index) const;
    size_t get_num_user_vertex_attribs() const { return user_attribs_.size(); }

    /// Null out of range.
    VertexAttribArray* get_user_attrib_array(size_t attrib) {
        return attrib < user_attribs_.size() ? &user_attribs_[attrib] : nullptr;
    }
    ///@}

    /// The same as the array's `reset()`.
    static void free_vertex_attrib_array(VertexAttribArray& array) { array.reset(); }

    /// Its update flag has the next prepare upload all of it.
    VertexArray vertices;
    size_t num_lines = 0; ///< Half the vertices of the last allocation.
    int alignment = 0;    ///< Of the next allocations, in bytes: a power of two, or 0 for none in particular.
    LINE_RENDER_MODE render_mode = LINE_RENDER_MODE_LINE_STRIP;
    bool tessellation = false; ///< Draw patches in place of lines.

    /// \name Attributes, by VERTEX_ATTRIB_TYPE
    /// Whether each is sent (the position always is), and to which shader location (-1 for none). A vertex
    /// array object does not pick up changes made after the first draw.
    ///@{
    bool attrib_present[num_std_vertex_attribs]{true, true, true, true, true, true};
    int attrib_locations[num_std_vertex_attribs]{0, 1, 2, 3, 4, 5};
    ///@}

    /// \name Draw range
    /// See Polyline::set_vertex_start_offset().
    ///@{
    int vertex_start_offset = 0;
    int vertex_end_offset = -1;
    int line_start_offset = 0;
    int line_end_offset = -1;
    ///@}

    bool user_attrib_locations_dirty = false; ///< The renderer has yet to look up their shader locations.

    /// \name What the renderer keeps here
    ///@{
    DRAW_PATH prepared = DRAW_PATH_NONE;
    MeshGpuBuffer vertex_buffer;
    u32 vertex_array = 0;
    u32 vertex_usage = 0; ///< A GL usage value; 0 becomes `GL_STATIC_DRAW`.
    int renderer_id = 0;  ///< The plug-in id of the renderer that created the vertex buffer.
    ///@}

    Vertex* mapped_vertices = nullptr; ///< Set between Polyline::map_vertex_buffer() and the unmapping.

private:
    std::vector<VertexAttribArray> user_attribs_;
    bool generic_attribs_ = true;
    int ref_count_ = 0;
    Thread thread_;
};

} // namespace omrin
