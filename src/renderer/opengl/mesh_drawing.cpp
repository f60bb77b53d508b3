// Mesh data on the GPU: its buffers, its two attribute paths and its draw call; and plain vertex buffers.
//
// A prepare uploads what is dirty and sets the attributes up; a draw issues one call; a finish undoes what
// the prepare did. The path that a prepare took is kept in the store, so that a draw after a failed prepare
// is skipped and the finish undoes that path, whatever the generic-attribute flag says by then.
//
// Every buffer is filled through GL_ARRAY_BUFFER, which belongs to no vertex array object: the element
// buffer binding does, and is set only where the draw needs it.
#include "core/hot_path.h"
#include "renderer/opengl/geometry_buffers.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/scene/geometry/mesh_data.h>

#include <algorithm>
#include <array>
#include <optional>

namespace omrin {
namespace {

/// Where one standard attribute lies in the vertex buffer. Absent attributes have a dimension of 0.
struct AttribPlace {
    int dim = 0;
    int stride = 0;
    size_t offset = 0;
    int location = -1;
};

/// The vertex buffer of one store as the GPU sees it. Works out sizes only, so it costs nothing to build.
struct VertexBufferLayout {
    explicit VertexBufferLayout(MeshData& data) : count(data.get_num_vertices()) {
        separate = data.has_separate_vertex_arrays();
        const bool std_attribs = data.has_std_vertex_attribs();
        size_t offset = 0;
        const int record_size = data.get_vertex_elt_size();
        for (size_t t = 0; t < num_std_vertex_attribs; ++t) {
            const auto type = static_cast<VERTEX_ATTRIB_TYPE>(t);
            AttribPlace& place = attribs[t];
            const int dim = data.get_attrib_vector_dim(type);
            place.location = data.get_attrib_location(type);
            if (separate) {
                // A store whose user attributes stand in for the standard ones sends only those.
                if (!std_attribs || !data.get_attrib_ptr(type)) continue;
                place.dim = dim;
                place.offset = offset;
                offset += count * static_cast<size_t>(data.get_attrib_elt_size(type));
            } else {
                place.dim = dim;
                place.stride = record_size;
                place.offset = offset;
                offset += static_cast<size_t>(data.get_attrib_elt_size(type));
            }
        }
        std_size = separate ? offset : count * static_cast<size_t>(record_size);
        user_size = count * sizeof(vec4);
        total_size = std_size + user_size * data.get_num_user_vertex_attribs();
    }

    size_t user_offset(size_t attrib) const { return std_size + user_size * attrib; }

    size_t count;
    bool separate = false;
    std::array<AttribPlace, num_std_vertex_attribs> attribs;
    size_t std_size = 0;
    size_t user_size = 0;
    size_t total_size = 0;
};

/// The instance buffer: the standard streams that exist, then the user streams.
struct InstanceBufferLayout {
    explicit InstanceBufferLayout(const MeshData& data)
        : stream_size(data.get_num_instances() * sizeof(vec4)) {
        size_t offset = 0;
        for (size_t s = 0; s < num_std_instance_streams; ++s) {
            offsets[s] = offset;
            if (data.get_instance_stream(static_cast<INSTANCE_STREAM>(s))->data()) offset += stream_size;
        }
        user_base = offset;
        total_size = offset + stream_size * data.get_num_instance_user_streams();
    }

    size_t stream_size;
    std::array<size_t, num_std_instance_streams> offsets{};
    size_t user_base = 0;
    size_t total_size = 0;
};

/// Uploads up to the store's vertex count of an attribute array: an array may have been made for another.
void write_attrib_array(const GLFunctionTable& gl, size_t offset, size_t count, VertexAttribArray& array) {
    write_gl_buffer(gl, GL_ARRAY_BUFFER, offset, std::min(count, array.get_num_elements()) * sizeof(vec4),
                    array.data());
    array.update_needed(false);
}

bool all_below(const u32* indices, size_t count, size_t limit) {
    return std::all_of(indices, indices + count, [limit](u32 index) { return index < limit; });
}

const void* face_data(MeshData& data) {
    if (data.has_raw_indices()) return data.get_raw_indices();
    return data.get_index_size() == 16 ? static_cast<const void*>(data.get_faces_16())
                                       : static_cast<const void*>(data.get_faces_32());
}

size_t face_bytes(const MeshData& data) {
    if (data.has_raw_indices()) return data.get_num_faces() * sizeof(u32);
    return data.get_num_faces() * (data.get_index_size() == 16 ? sizeof(FaceU16) : sizeof(FaceU32));
}

bool wants_quad_edges(const MeshData& data) {
    return data.wireframe_quad && data.get_num_quad_edge_indices() > 0;
}

/// The element buffer that the next draw reads: the quad edges while they are shown, else the faces.
u32 element_buffer_for(const MeshData& data) {
    if (wants_quad_edges(data) && data.gpu.quad_edges.id != 0) return data.gpu.quad_edges.id;
    return data.get_num_faces() > 0 ? data.gpu.indices.id : 0;
}

void set_tex_coord_array(const GLFunctionTable& gl, GLenum unit, const AttribPlace& place) {
    gl.glClientActiveTexture(unit);
    glTexCoordPointer(place.dim, GL_FLOAT, place.stride, buffer_offset(place.offset));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void disable_tex_coord_array(const GLFunctionTable& gl, GLenum unit) {
    gl.glClientActiveTexture(unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void set_generic_array(const GLFunctionTable& gl, int location, int dim, int stride, size_t offset) {
    if (location < 0) return;
    const auto index = static_cast<GLuint>(location);
    gl.glEnableVertexAttribArray(index);
    gl.glVertexAttribPointer(index, dim, GL_FLOAT, GL_FALSE, stride, buffer_offset(offset));
}

void disable_generic_array(const GLFunctionTable& gl, int location) {
    if (location >= 0) gl.glDisableVertexAttribArray(static_cast<GLuint>(location));
}

} // namespace

// ---- Prepare

namespace {

// The steps of a prepare that a steady frame does not take are kept out of line, and marked cold, so that
// the path every draw runs stays short in the instruction cache.

/// Deletes what was built on buffers whose arrays were freed or made anew, even when nothing needs them now.
[[gnu::cold]] void drop_stale_gpu_objects(const GLFunctionTable& gl, MeshGpuState& gpu) {
    // A vertex array object records the buffers it was built on: new buffers need a new one.
    if (gpu.vertices.stale || gpu.instances.stale || gpu.indices.stale || gpu.quad_edges.stale)
        delete_gl_vertex_array(gl, gpu.vertex_array);
    for (MeshGpuBuffer* buffer : {&gpu.indices, &gpu.quad_edges, &gpu.instances})
        if (buffer->stale) delete_gl_buffer(gl, *buffer);
}

[[gnu::cold]] void upload_quad_edges(const GLFunctionTable& gl, MeshData& data, GLenum usage) {
    const size_t bytes = data.get_num_quad_edge_indices() * sizeof(u32);
    const bool created = bind_or_create_gl_buffer(gl, GL_ARRAY_BUFFER, data.gpu.quad_edges, bytes, usage);
    if (created || data.quad_edges_dirty)
        write_gl_buffer(gl, GL_ARRAY_BUFFER, 0, bytes, data.get_quad_edge_indices());
    data.quad_edges_dirty = false;
}

[[gnu::cold]] void upload_instances(const GLFunctionTable& gl, MeshData& data) {
    const InstanceBufferLayout instances(data);
    const bool created = bind_or_create_gl_buffer(gl, GL_ARRAY_BUFFER, data.gpu.instances,
                                                  instances.total_size, GL_DYNAMIC_DRAW);
    for (size_t s = 0; s < num_std_instance_streams; ++s) {
        VertexAttribArray& stream = *data.get_instance_stream(static_cast<INSTANCE_STREAM>(s));
        if (stream.data() && (created || stream.is_update_needed()))
            write_attrib_array(gl, instances.offsets[s], data.get_num_instances(), stream);
    }
    for (size_t k = 0; k < data.get_num_instance_user_streams(); ++k) {
        VertexAttribArray& stream = *data.get_instance_user_stream(k);
        if (created || stream.is_update_needed())
            write_attrib_array(gl, instances.user_base + instances.stream_size * k, data.get_num_instances(),
                               stream);
    }
}

/// Writes the standard attributes to the bound vertex buffer: all of them into new storage, else those
/// marked dirty.
[[gnu::cold]] void write_std_attribs(const GLFunctionTable& gl, MeshData& data,
                                     const VertexBufferLayout& layout, bool created) {
    if (!layout.separate) {
        write_gl_buffer(gl, GL_ARRAY_BUFFER, 0, layout.std_size, data.get_vertex_ptr());
        return;
    }
    for (size_t t = 0; t < num_std_vertex_attribs; ++t) {
        const auto type = static_cast<VERTEX_ATTRIB_TYPE>(t);
        if (layout.attribs[t].dim > 0 && (created || data.is_dirty(type)))
            write_gl_buffer(gl, GL_ARRAY_BUFFER, layout.attribs[t].offset,
                            static_cast<size_t>(data.get_attrib_size(type)), data.get_attrib_ptr(type));
    }
}

/// Makes the store's vertex array object, binds it and records the attributes in it. The instance streams
/// are attached only with `instancing`: without a divisor, GL would read them per vertex, past their end.
[[gnu::cold]] void build_vertex_array(const GLFunctionTable& gl, MeshData& data,
                                      const VertexBufferLayout& layout, bool instancing) {
    MeshGpuState& gpu = data.gpu;
    gl.glGenVertexArrays(1, &gpu.vertex_array);
    gl.glBindVertexArray(gpu.vertex_array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id);
    for (const AttribPlace& place : layout.attribs)
        if (place.dim > 0) set_generic_array(gl, place.location, place.dim, place.stride, place.offset);
    for (size_t k = 0; k < data.get_num_user_vertex_attribs(); ++k)
        set_generic_array(gl, data.get_user_attrib_location(k), 4, 0, layout.user_offset(k));
    if (instancing && data.get_num_instances() > 0) {
        const InstanceBufferLayout instances(data);
        gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.instances.id);
        const auto set_stream = [&](const VertexAttribArray& stream, size_t offset) {
            if (stream.get_attrib_location() < 0) return;
            set_generic_array(gl, stream.get_attrib_location(), 4, 0, offset);
            gl.glVertexAttribDivisorARB(static_cast<GLuint>(stream.get_attrib_location()), 1);
        };
        for (size_t s = 0; s < num_std_instance_streams; ++s) {
            const VertexAttribArray& stream = *data.get_instance_stream(static_cast<INSTANCE_STREAM>(s));
            if (stream.data()) set_stream(stream, instances.offsets[s]);
        }
        for (size_t k = 0; k < data.get_num_instance_user_streams(); ++k)
            set_stream(*data.get_instance_user_stream(k), instances.user_base + instances.stream_size * k);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gpu.vertex_array_elements = 0xFFFFFFFF;
}

/// Gives the bound vertex array object the element buffer that the draw reads, `elements`, and records the
/// path taken. Quad edges may have been switched on or off since the object was built.
inline void finish_vertex_array_prepare(const GLFunctionTable& gl, MeshGpuState& gpu, u32 elements) {
    if (elements != gpu.vertex_array_elements) {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
        gpu.vertex_array_elements = elements;
    }
    gpu.prepared = DRAW_PATH_VERTEX_ARRAY_OBJECT;
}

/// Whether a prepare would upload nothing and find the store's vertex array object built: a steady frame.
/// Quad edges, instances and user attributes take the full path.
bool is_steady(const MeshData& data) {
    const MeshGpuState& gpu = data.gpu;
    return gpu.vertex_array != 0 && gpu.vertices.id != 0 && !data.has_dirty_attribs() &&
           !(gpu.vertices.stale || gpu.indices.stale || gpu.quad_edges.stale || gpu.instances.stale) &&
           (data.get_num_faces() == 0 || (gpu.indices.id != 0 && !data.indices_dirty)) &&
           !wants_quad_edges(data) && data.get_num_instances() == 0 &&
           data.get_num_user_vertex_attribs() == 0;
}

/// Gives each instance stream's attribute the value of the first instance, for a draw without instancing.
[[gnu::cold]] void send_first_instance(const GLFunctionTable& gl, const MeshData& data) {
    const auto send = [&gl](const VertexAttribArray& stream) {
        if (stream.data() && stream.get_attrib_location() >= 0)
            gl.glVertexAttrib4fv(static_cast<GLuint>(stream.get_attrib_location()), &stream.data()->x);
    };
    for (size_t s = 0; s < num_std_instance_streams; ++s)
        send(*data.get_instance_stream(static_cast<INSTANCE_STREAM>(s)));
    for (size_t k = 0; k < data.get_num_instance_user_streams(); ++k) send(*data.get_instance_user_stream(k));
}

/// Points the fixed-function arrays, and the generic ones the store adds, into the bound vertex buffer.
void set_client_arrays(const GLFunctionTable& gl, const MeshData& data, const VertexBufferLayout& layout) {
    const auto& places = layout.attribs;
    if (places[VERTEX_ATTRIB_TYPE_POSITION].dim > 0) {
        const AttribPlace& position = places[VERTEX_ATTRIB_TYPE_POSITION];
        glVertexPointer(position.dim, GL_FLOAT, position.stride, buffer_offset(position.offset));
        glEnableClientState(GL_VERTEX_ARRAY);
    }
    if (const AttribPlace& color = places[VERTEX_ATTRIB_TYPE_COLOR]; color.dim > 0) {
        glColorPointer(color.dim, GL_FLOAT, color.stride, buffer_offset(color.offset));
        glEnableClientState(GL_COLOR_ARRAY);
    }
    if (const AttribPlace& normal = places[VERTEX_ATTRIB_TYPE_NORMAL]; normal.dim > 0) {
        // glNormalPointer always reads three floats: longer elements need their own size as the stride.
        const int stride = layout.separate ? (normal.dim == 3 ? 0 : normal.dim * 4) : normal.stride;
        glNormalPointer(GL_FLOAT, stride, buffer_offset(normal.offset));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (places[VERTEX_ATTRIB_TYPE_UV0].dim > 0)
        set_tex_coord_array(gl, GL_TEXTURE0, places[VERTEX_ATTRIB_TYPE_UV0]);
    if (places[VERTEX_ATTRIB_TYPE_UV1].dim > 0)
        set_tex_coord_array(gl, GL_TEXTURE1, places[VERTEX_ATTRIB_TYPE_UV1]);
    gl.glClientActiveTexture(GL_TEXTURE0);
    if (const AttribPlace& tangent = places[VERTEX_ATTRIB_TYPE_TANGENT]; tangent.dim > 0)
        set_generic_array(gl, tangent.location, tangent.dim, tangent.stride, tangent.offset);
    for (size_t k = 0; k < data.get_num_user_vertex_attribs(); ++k)
        set_generic_array(gl, data.get_user_attrib_location(k), 4, 0, layout.user_offset(k));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, element_buffer_for(data));
}

} // namespace

OMRIN_HOT bool RendererOpenGL::mesh_data_render_prepare(MeshData* data) {
    if (!data) return false;
    data->gpu.prepared = DRAW_PATH_NONE;
    const bool vertex_arrays = data->get_use_generic_vertex_attribs_state();
    if (vertex_arrays ? !gl_.ready(gl_.glGenBuffers, gl_.glGenVertexArrays, gl_.glVertexAttribPointer)
                      : !gl_.fixed_pipeline_ready() || !gl_.glGenBuffers)
        return false;

    const size_t count = data->get_num_vertices();
    if (count == 0) return false;
    if (!data->has_separate_vertex_arrays() && !data->get_vertex_ptr()) return false;
    MeshGpuState& gpu = data->gpu;
    if (vertex_arrays && is_steady(*data)) {
        // The same bindings as the full path below makes when it finds nothing to do. A steady store has
        // an element buffer when it has faces, and shows no quad edges.
        const u32 elements = data->get_num_faces() > 0 ? gpu.indices.id : 0;
        // Taken once: for all the compiler knows, each call into the driver could change the table.
        const auto bind_buffer = gl_.glBindBuffer;
        if (elements != 0) bind_buffer(GL_ARRAY_BUFFER, elements);
        bind_buffer(GL_ARRAY_BUFFER, gpu.vertices.id);
        bind_buffer(GL_ARRAY_BUFFER, 0);
        gl_.glBindVertexArray(gpu.vertex_array);
        finish_vertex_array_prepare(gl_, gpu, elements);
        return true;
    }
    return prepare_changed_store(data, vertex_arrays);
}

// Out of line, so that the frame that only binds does not pay for the set-up of this one.
bool RendererOpenGL::prepare_changed_store(MeshData* data, bool vertex_arrays) {
    const size_t count = data->get_num_vertices();
    MeshGpuState& gpu = data->gpu;
    // The layout is worked out only when something is uploaded or set up with it.
    std::optional<VertexBufferLayout> worked_out;
    const auto layout = [&]() -> const VertexBufferLayout& {
        if (!worked_out) worked_out.emplace(*data);
        return *worked_out;
    };

    // Indices that name a vertex the store lacks would have the GPU read past the vertex buffer. They are
    // checked whenever the faces or the vertices reach the GPU anew.
    const bool new_vertices = data->gpu.vertices.id == 0 || data->gpu.vertices.stale;
    const bool upload_faces =
        data->get_num_faces() > 0 && (gpu.indices.id == 0 || gpu.indices.stale || data->indices_dirty);
    if ((upload_faces || (new_vertices && data->get_num_faces() > 0)) && !data->has_valid_faces())
        return false;
    const bool upload_edges =
        wants_quad_edges(*data) && (gpu.quad_edges.id == 0 || gpu.quad_edges.stale || data->quad_edges_dirty);
    if ((upload_edges || (new_vertices && wants_quad_edges(*data))) &&
        !all_below(data->get_quad_edge_indices(), data->get_num_quad_edge_indices(), count))
        return false;

    if (gpu.vertices.stale || gpu.instances.stale || gpu.indices.stale || gpu.quad_edges.stale)
        drop_stale_gpu_objects(gl_, gpu);

    const GLenum index_usage =
        gl_usage_for(gpu.index_usage, buffer_usage_overrides_[GPU_BUFFER_ELEMENT_ARRAY]);
    if (data->get_num_faces() > 0) {
        const bool created =
            bind_or_create_gl_buffer(gl_, GL_ARRAY_BUFFER, gpu.indices, face_bytes(*data), index_usage);
        if (created || data->indices_dirty)
            write_gl_buffer(gl_, GL_ARRAY_BUFFER, 0, face_bytes(*data), face_data(*data));
        data->indices_dirty = false;
    }
    if (wants_quad_edges(*data)) upload_quad_edges(gl_, *data, index_usage);
    if (vertex_arrays && data->get_num_instances() > 0) upload_instances(gl_, *data);

    // The vertex buffer comes last, so that it is the one bound for the client-array pointers.
    const GLenum vertex_usage = gl_usage_for(gpu.vertex_usage, buffer_usage_overrides_[GPU_BUFFER_ARRAY]);
    const bool creating = gpu.vertices.id == 0 || gpu.vertices.stale;
    const bool created = bind_or_create_gl_buffer(gl_, GL_ARRAY_BUFFER, gpu.vertices,
                                                  creating ? layout().total_size : 0, vertex_usage);
    if (created) gpu.renderer_id = get_id();
    if (created || data->has_dirty_attribs()) write_std_attribs(gl_, *data, layout(), created);
    data->clear_dirty_attribs();
    for (size_t k = 0; k < data->get_num_user_vertex_attribs(); ++k) {
        VertexAttribArray& array = *data->get_user_attrib_array(k);
        if (created || array.is_update_needed())
            write_attrib_array(gl_, layout().user_offset(k), count, array);
    }

    if (!vertex_arrays) {
        set_client_arrays(gl_, *data, layout());
        gpu.prepared = DRAW_PATH_CLIENT_ARRAYS;
        return true;
    }
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (gpu.vertex_array == 0)
        build_vertex_array(gl_, *data, layout(), is_instancing_supported());
    else
        gl_.glBindVertexArray(gpu.vertex_array);
    finish_vertex_array_prepare(gl_, gpu, element_buffer_for(*data));
    return true;
}

bool RendererOpenGL::mesh_data_render_prepare_separate_arrays(MeshData* data) {
    if (!data || !data->has_separate_vertex_arrays()) return false;
    return mesh_data_render_prepare(data);
}

// ---- Draw

namespace {

/// Whether the draw is of every face of an indexed store as triangles: no quad edges, instances, patches,
/// subset or raw indices. Most draws are, and they take the short path.
bool draws_whole_triangles(const MeshData& data) {
    return !data.wireframe_quad && data.get_num_instances() == 0 && !data.tessellation &&
           !data.current_subset && data.get_num_faces() > 0 && data.gpu.indices.id != 0 &&
           !data.has_raw_indices() && data.get_num_vertices() > 0;
}

/// Every other draw of a prepared store. Kept out of line, so that the plain draw pays nothing for it, and in
/// the hot section, since a mesh of several materials draws its subsets through it at every frame.
[[gnu::noinline]] OMRIN_HOT void draw_with_options(const GLFunctionTable& gl, const RendererOpenGL& renderer,
                                                   MeshData& data) {
    const size_t count = data.get_num_vertices();
    if (count == 0) return;
    if (wants_quad_edges(data) && data.gpu.quad_edges.id != 0) {
        glDrawElements(GL_LINES, static_cast<GLsizei>(data.get_num_quad_edge_indices()), GL_UNSIGNED_INT,
                       nullptr);
        return;
    }
    const bool vertex_arrays = data.gpu.prepared == DRAW_PATH_VERTEX_ARRAY_OBJECT;
    // Without instancing the streams are not attached, and the one plain draw is of the first instance.
    const bool has_instances = vertex_arrays && data.get_num_instances() > 0;
    const bool instancing = has_instances && renderer.is_instancing_supported();
    if (has_instances && !instancing) send_first_instance(gl, data);
    const bool instanced = instancing && data.get_num_instances() > 1;
    const auto instances = static_cast<GLsizei>(data.get_num_instances());
    const size_t faces = data.get_num_faces();
    if (faces > 0 && data.gpu.indices.id != 0) {
        const bool raw = data.has_raw_indices();
        // Client arrays draw patches only without faces.
        const GLenum indexed_mode = vertex_arrays && data.tessellation ? GL_PATCHES : GL_TRIANGLES;
        const GLenum face_mode = raw && data.get_triangle_type() == MESH_FACE_TRIANGLE_TYPE_STRIP
                                     ? GL_TRIANGLE_STRIP
                                     : indexed_mode;
        const size_t per_face = raw ? 1 : 3;
        const bool short_indices = !raw && data.get_index_size() == 16;
        const GLenum type = short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        if (const MaterialSubset* subset = data.current_subset) {
            // Taken in 32 bits, so that the empty subset (0 to 0xFFFFFFFF) draws nothing; kept to the faces.
            const size_t first = subset->first_face;
            size_t run = static_cast<u32>(subset->last_face - subset->first_face + 1);
            run = first < faces ? std::min(run, faces - first) : 0;
            gl.glDrawRangeElements(face_mode, 0, static_cast<GLuint>(count - 1),
                                   static_cast<GLsizei>(run * per_face), type,
                                   buffer_offset(first * per_face * (short_indices ? 2 : 4)));
            return;
        }
        const auto indices = static_cast<GLsizei>(faces * per_face);
        if (instanced && gl.glDrawElementsInstancedARB)
            gl.glDrawElementsInstancedARB(face_mode, indices, type, nullptr, instances);
        else
            glDrawElements(face_mode, indices, type, nullptr);
        return;
    }
    // The range is kept within the vertices whatever was asked for.
    const size_t first = std::min(data.draw_start, count);
    const size_t end = std::min(data.draw_end, count);
    const auto run = static_cast<GLsizei>(end > first ? end - first : 0);
    const GLenum array_mode = data.tessellation ? GL_PATCHES : GL_TRIANGLES;
    if (instanced && gl.glDrawArraysInstancedARB)
        gl.glDrawArraysInstancedARB(array_mode, static_cast<GLint>(first), run, instances);
    else
        glDrawArrays(array_mode, static_cast<GLint>(first), run);
}

} // namespace

OMRIN_HOT void RendererOpenGL::mesh_data_render_draw(MeshData* data) {
    if (!data || data->gpu.prepared == DRAW_PATH_NONE || !gl_.ready()) return;
    if (draws_whole_triangles(*data)) {
        const GLenum type = data->get_index_size() == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data->get_num_faces() * 3), type, nullptr);
        return;
    }
    draw_with_options(gl_, *this, *data);
}

bool RendererOpenGL::mesh_data_reserved() {
    return false;
}

// ---- Finish

namespace {

/// Undoes what set_client_arrays() set up. Out of line, as it works out the layout again.
[[gnu::noinline]] void finish_client_arrays(const GLFunctionTable& gl, MeshData& data) {
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    const VertexBufferLayout layout(data);
    const auto& places = layout.attribs;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    disable_tex_coord_array(gl, GL_TEXTURE1);
    disable_tex_coord_array(gl, GL_TEXTURE0);
    if (places[VERTEX_ATTRIB_TYPE_TANGENT].dim > 0)
        disable_generic_array(gl, places[VERTEX_ATTRIB_TYPE_TANGENT].location);
    for (size_t k = 0; k < data.get_num_user_vertex_attribs(); ++k)
        disable_generic_array(gl, data.get_user_attrib_location(k));
}

} // namespace

OMRIN_HOT bool RendererOpenGL::mesh_data_render_finish(MeshData* data) {
    if (!data) return false;
    const DRAW_PATH path = data->gpu.prepared;
    data->gpu.prepared = DRAW_PATH_NONE;
    if (path == DRAW_PATH_NONE || !gl_.ready()) return true;
    if (path == DRAW_PATH_VERTEX_ARRAY_OBJECT)
        gl_.glBindVertexArray(0);
    else
        finish_client_arrays(gl_, *data);
    return true;
}

// ---- Freeing

bool RendererOpenGL::mesh_data_gpu_free(MeshData* data) {
    if (!data || !data->check_thread() || !gl_.ready()) return false;
    MeshGpuState& gpu = data->gpu;
    delete_gl_vertex_array(gl_, gpu.vertex_array);
    delete_gl_buffer(gl_, gpu.vertices);
    delete_gl_buffer(gl_, gpu.instances);
    delete_gl_buffer(gl_, gpu.indices);
    delete_gl_buffer(gl_, gpu.quad_edges);
    gpu.vertex_array_elements = 0;
    gpu.prepared = DRAW_PATH_NONE;
    return true;
}

// ---- Plain vertex buffers

bool RendererOpenGL::mesh_data_vertex_buffer_alloc(MeshData* data) {
    if (!data || data->has_separate_vertex_arrays() || data->gpu.vertices.id == 0 || !gl_.ready())
        return false;
    const GLenum usage = gl_usage_for(data->gpu.vertex_usage, buffer_usage_overrides_[GPU_BUFFER_ARRAY]);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, data->gpu.vertices.id);
    gl_.glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(data->get_num_vertices() * static_cast<size_t>(data->get_vertex_elt_size())),
        nullptr, usage);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool RendererOpenGL::vertex_buffer_kill(u32 buffer) {
    if (buffer == 0 || !gl_.ready()) return false;
    gl_.glDeleteBuffers(1, &buffer);
    return true;
}

void RendererOpenGL::set_vertex_index_buffer_usage_override(BUFFER_OBJECT_USAGE vertex_usage,
                                                            BUFFER_OBJECT_USAGE index_usage) {
    buffer_usage_overrides_[GPU_BUFFER_ARRAY] = vertex_usage;
    buffer_usage_overrides_[GPU_BUFFER_ELEMENT_ARRAY] = index_usage;
}

u32 RendererOpenGL::vertex_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage) {
    if (size < 0 || !gl_.ready()) return 0;
    u32 buffer = 0;
    gl_.glGenBuffers(1, &buffer);
    vertex_buffer_realloc(buffer, size, usage);
    return buffer;
}

void RendererOpenGL::vertex_buffer_realloc(u32 buffer, i64 size, BUFFER_OBJECT_USAGE usage) {
    if (buffer == 0 || size < 0 || !gl_.ready()) return;
    const BUFFER_OBJECT_USAGE chosen = buffer_usage_overrides_[GPU_BUFFER_ARRAY] != BUFFER_USAGE_NONE
                                           ? buffer_usage_overrides_[GPU_BUFFER_ARRAY]
                                           : usage;
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, gl_buffer_usage(chosen));
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void* RendererOpenGL::vertex_buffer_map(u32 buffer) {
    if (buffer == 0 || !gl_.ready(gl_.glMapBuffer)) return nullptr;
    gl_.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    return gl_.glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

void RendererOpenGL::vertex_buffer_unmap() {
    if (!gl_.ready(gl_.glUnmapBuffer)) return;
    gl_.glUnmapBuffer(GL_ARRAY_BUFFER);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace omrin
