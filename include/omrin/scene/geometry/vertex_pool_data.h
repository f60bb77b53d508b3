/// \file
/// The vertex store of a pool of points, which the renderer draws.
#pragma once

#include <omrin/core/base.h>
#include <omrin/gpu/gpu_buffer_data.h>
#include <omrin/scene/geometry/mesh_data.h>
#include <omrin/scene/geometry/vertex_attrib_array.h>

namespace omrin {

/// A pool has the first three values of VERTEX_ATTRIB_TYPE: position, colour and normal.
constexpr size_t num_pool_vertex_attribs = 3;

/// The geometry of a VertexPool. It owns its arrays; Renderer::vertex_pool_gpu_free() deletes its GPU
/// objects.
///
/// On the GPU the vertices are either Vertex records or, with separate arrays, all the positions, then all
/// the colours, then all the normals, a vec4 each. They feed shader locations 0, 1 and 2.
class OMRIN_API VertexPoolData {
public:
    VertexPoolData() = default;
    virtual ~VertexPoolData();
    VertexPoolData(const VertexPoolData&) = delete;
    VertexPoolData& operator=(const VertexPoolData&) = delete;

    /// \name Allocation
    /// `count` white vertices at the origin, in place of the present ones; init() makes them records. False
    /// for 0, which changes nothing, and when memory runs out, which leaves none.
    ///@{
    bool init(size_t count);
    bool init_v2(size_t count, bool separate);
    bool cleanup(); ///< Frees the vertices, and the count goes to 0 with them.
    ///@}

    size_t get_num_vertices() const { return num_vertices_; }
    bool has_separate_vertex_arrays() const { return separate_arrays_; }

    /// The size that the GPU buffer needs.
    size_t get_vertices_total_size_bytes() const;

    /// \name One attribute of one vertex
    /// In either storage. The setter raises the update flag of the array it writes. Out of range it does
    /// nothing, and the getter returns (0, 0, 0, 1).
    ///@{
    void set_attrib(VERTEX_ATTRIB_TYPE type, size_t index, const vec4& value);
    vec4 get_attrib(VERTEX_ATTRIB_TYPE type, size_t index) const;
    ///@}

    /// \name Vertex source
    /// The buffer that is drawn: #own_buffer at first and after a null `source`, or else one that is not
    /// owned. A buffer smaller than get_vertices_total_size_bytes() is not drawn.
    ///@{
    void set_vertex_source(GpuBufferData* source);
    GpuBufferData* get_vertex_source() const { return source_; }
    bool is_external_vertex_source() const { return source_ != &own_buffer; }
    ///@}

    void set_point_sprite_state(bool on) { point_sprites_ = on; }
    bool get_point_sprite_state() const { return point_sprites_; }

    /// On selects the renderer's vertex-array-object path. A pool sets it from the program before each draw.
    void set_use_generic_vertex_attribs_state(bool on) { generic_attribs_ = on; }
    bool get_use_generic_vertex_attribs_state() const { return generic_attribs_; }

    /// \name The vertices
    /// Either the records or the arrays are in use. An update flag has the next prepare upload that array.
    ///@{
    VertexArray records;
    VertexAttribArray arrays[num_pool_vertex_attribs]{VertexAttribArray(0), VertexAttribArray(1),
                                                      VertexAttribArray(2)};
    ///@}

    bool color_present = true;   ///< Whether records send their colours. Separate arrays always do.
    bool normal_present = false; ///< Likewise for the normals.
    int render_start = 0;        ///< The first vertex drawn.
    int render_count = -1;       ///< How many are drawn; below 1, all the rest.

    /// \name What the renderer keeps here
    ///@{
    GpuBufferData own_buffer;
    u32 vertex_array = 0;
    bool gpu_objects_stale =
        false; ///< The arrays or the source were replaced: the next prepare starts afresh.
    DRAW_PATH prepared = DRAW_PATH_NONE;
    bool prepared_point_sprites = false;
    int renderer_id = 0; ///< The plug-in id of the renderer that allocated #own_buffer.
    ///@}

    Vertex* mapped_vertices = nullptr; ///< Set between VertexPool::map_vertex_buffer() and the unmapping.

private:
    size_t num_vertices_ = 0;
    GpuBufferData* source_ = &own_buffer;
    bool separate_arrays_ = false;
    bool generic_attribs_ = true;
    bool point_sprites_ = true;
};

} // namespace omrin
