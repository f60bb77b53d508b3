// Polylines and vertex pools on the GPU: their buffers, their two attribute paths and their draw calls.
//
// As for meshes, the path a prepare took is kept in the store: a draw after a failed prepare is skipped, and
// the finish undoes that path. Draw ranges are cut to the vertices the store has.
#include "renderer/opengl/geometry_buffers.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/scene/geometry/polyline_data.h>
#include <omrin/scene/geometry/vertex_pool_data.h>

#include <algorithm>

namespace omrin {
namespace {

// Draws polylines and vertex pools in three steps that must run in order on a thread with the
// context: prepare uploads changed vertices and sets up the attributes, draw issues one
// glDrawArrays, and finish unbinds. A vertex array object records its layout once and is then just
// rebound, while the fixed pipeline's client arrays are set up at each prepare. The update_needed
// flags decide what is written again. A polyline holds interleaved Vertex records; a pool holds
// those or one array per attribute, or draws from an outside buffer.
constexpr int record_size = sizeof(Vertex);

/// The byte offset of a standard attribute in a Vertex record, which keeps them in VERTEX_ATTRIB_TYPE order.
size_t record_offset(size_t type) {
    // Each attribute takes one vec4, so with 16-byte vectors type 2 starts at byte 32.
    return type * sizeof(vec4);
}

// The vertex buffer must be bound to GL_ARRAY_BUFFER, because the pointer call captures that
// binding together with the offset. The setting goes into whichever vertex array object is bound.
void set_generic_array(const GLFunctionTable& gl, int location, int stride, size_t offset) {
    // A negative location means there is nowhere to send the attribute; cast to GLuint it would
    // become a huge index.
    if (location < 0) return;
    gl.glEnableVertexAttribArray(static_cast<GLuint>(location));
    gl.glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, stride,
                             buffer_offset(offset));
}

/// `count` vertices from `first`, or all the rest when `count` is below 1, kept within `total`.
std::pair<GLint, GLsizei> draw_range(int first, int count, size_t total) {
    // A negative first is raised to 0 before the cast, which would otherwise make it enormous.
    // Capping at the total keeps the subtraction below from wrapping.
    const size_t start = std::min(static_cast<size_t>(std::max(first, 0)), total);
    const size_t rest = total - start;
    // With 10 vertices, first 8 and count 5 give 2 vertices from 8; first 3 and count 0 give 7
    // from 3; first 12 gives none.
    const size_t run = count < 1 ? rest : std::min(static_cast<size_t>(count), rest);
    return {static_cast<GLint>(start), static_cast<GLsizei>(run)};
}

/// Creates or refreshes the vertex buffer, which stays bound. The whole buffer is written on any change.
void upload_polyline(const GLFunctionTable& gl, PolylineData& data, BUFFER_OBJECT_USAGE override_usage,
                     int renderer_id) {
    // A vertex array object keeps referring to the buffer it was set up with, so it has to go when
    // that buffer is to be replaced.
    if (data.vertex_buffer.stale) delete_gl_vertex_array(gl, data.vertex_array);
    const size_t bytes = data.get_num_vertices() * record_size;
    const GLenum usage = gl_usage_for(data.vertex_usage, override_usage);
    const bool created = bind_or_create_gl_buffer(gl, GL_ARRAY_BUFFER, data.vertex_buffer, bytes, usage);
    if (created) data.renderer_id = renderer_id;
    // A new buffer needs its contents even if the vertices have not changed since the last upload.
    if (created || data.vertices.is_update_needed())
        write_gl_buffer(gl, GL_ARRAY_BUFFER, 0, bytes, data.vertices.data());
    data.vertices.update_needed(false);
}

} // namespace

// ---- Polylines

bool RendererOpenGL::polyline_render_prepare(PolylineData* data) {
    if (!data) return false;
    // The fixed-pipeline path sets and resets the prepared state itself.
    if (!data->get_use_generic_vertex_attribs_state()) return polyline_render_prepare_legacy(data);
    // Reset before any early return, so that a failure cannot leave the path of an earlier prepare
    // for the draw to use.
    data->prepared = DRAW_PATH_NONE;
    const size_t count = data->get_num_vertices();
    if (count == 0 || !gl_.ready(gl_.glGenBuffers, gl_.glGenVertexArrays, gl_.glVertexAttribPointer))
        return false;

    // Comes before the test of vertex_array, since it may delete that object.
    upload_polyline(gl_, *data, buffer_usage_overrides_[GPU_BUFFER_ARRAY], get_id());
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Attribute locations and presence are read just when the object is made; later prepares
    // rebind what it recorded.
    if (data->vertex_array == 0) {
        gl_.glGenVertexArrays(1, &data->vertex_array);
        gl_.glBindVertexArray(data->vertex_array);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, data->vertex_buffer.id);
        // The position is set up even when it is not marked as present, since nothing can be drawn
        // without it.
        for (size_t t = 0; t < num_std_vertex_attribs; ++t)
            if (t == VERTEX_ATTRIB_TYPE_POSITION || data->attrib_present[t])
                set_generic_array(gl_, data->attrib_locations[t], record_size, record_offset(t));
        // The attributes keep their own reference to the buffer, so this does not undo the layout.
        gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        gl_.glBindVertexArray(data->vertex_array);
    }
    // Set last, with the vertex array object left bound for the draw.
    data->prepared = DRAW_PATH_VERTEX_ARRAY_OBJECT;
    return true;
}

bool RendererOpenGL::polyline_render_prepare_legacy(PolylineData* data) {
    if (!data) return false;
    data->prepared = DRAW_PATH_NONE;
    const size_t count = data->get_num_vertices();
    // The pointer calls below do not exist in a core profile, hence the stricter test.
    if (count == 0 || !gl_.fixed_pipeline_ready() || !gl_.glGenBuffers) return false;

    // Leaves the vertex buffer bound, so the offsets passed below count from its start.
    upload_polyline(gl_, *data, buffer_usage_overrides_[GPU_BUFFER_ARRAY], get_id());

    const auto& present = data->attrib_present;
    glVertexPointer(4, GL_FLOAT, record_size, buffer_offset(0));
    glEnableClientState(GL_VERTEX_ARRAY);
    if (present[VERTEX_ATTRIB_TYPE_COLOR]) {
        glColorPointer(4, GL_FLOAT, record_size, buffer_offset(record_offset(VERTEX_ATTRIB_TYPE_COLOR)));
        glEnableClientState(GL_COLOR_ARRAY);
    }
    // Three floats are read from each normal, and the record stride steps over the fourth.
    if (present[VERTEX_ATTRIB_TYPE_NORMAL]) {
        glNormalPointer(GL_FLOAT, record_size, buffer_offset(record_offset(VERTEX_ATTRIB_TYPE_NORMAL)));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    // Texture coordinate arrays belong to the selected client unit, so the unit is chosen before
    // the pointer and the enable.
    for (const auto& [type, unit] :
         {std::pair{VERTEX_ATTRIB_TYPE_UV0, GL_TEXTURE0}, {VERTEX_ATTRIB_TYPE_UV1, GL_TEXTURE1}}) {
        if (!present[type]) continue;
        gl_.glClientActiveTexture(unit);
        glTexCoordPointer(4, GL_FLOAT, record_size, buffer_offset(record_offset(type)));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Puts the selection back to the default unit, whichever of the two sets were present.
    gl_.glClientActiveTexture(GL_TEXTURE0);
    // The fixed pipeline has no tangent array, so the tangent goes to a generic attribute if it
    // has a location.
    if (present[VERTEX_ATTRIB_TYPE_TANGENT])
        set_generic_array(gl_, data->attrib_locations[VERTEX_ATTRIB_TYPE_TANGENT], record_size,
                          record_offset(VERTEX_ATTRIB_TYPE_TANGENT));
    data->prepared = DRAW_PATH_CLIENT_ARRAYS;
    return true;
}

void RendererOpenGL::polyline_render_draw(PolylineData* data, int first, int count) {
    if (!data || data->prepared == DRAW_PATH_NONE || !gl_.ready()) return;
    constexpr GLenum modes[] = {GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP};
    // An unknown render mode gives 0. None of the three modes has that value, so it can stand for
    // no mode.
    const GLenum mode = look_up(modes, data->render_mode, 0);
    if (mode == 0) return;
    const auto [start, run] = draw_range(first, count, data->get_num_vertices());
    // With tessellation shaders OpenGL accepts patches only, so the line mode then matters just
    // for the check above.
    glDrawArrays(data->tessellation ? GL_PATCHES : mode, start, run);
}

bool RendererOpenGL::polyline_render_finish(PolylineData* data) {
    if (!data) return false;
    const DRAW_PATH path = data->prepared;
    // Cleared before the undoing, so a second finish finds nothing to do and a draw after it is
    // skipped.
    data->prepared = DRAW_PATH_NONE;
    if (path == DRAW_PATH_NONE || !gl_.ready()) return true;
    if (path == DRAW_PATH_VERTEX_ARRAY_OBJECT) {
        gl_.glBindVertexArray(0);
        return true;
    }
    // The client-array path leaves the buffer bound; the other one unbinds it during prepare.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Disabling an array that was not enabled has no effect, so presence need not be checked for
    // the fixed arrays.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const int tangent = data->attrib_locations[VERTEX_ATTRIB_TYPE_TANGENT];
    if (data->attrib_present[VERTEX_ATTRIB_TYPE_TANGENT] && tangent >= 0)
        gl_.glDisableVertexAttribArray(static_cast<GLuint>(tangent));
    // Unit 0 comes last so that it stays selected.
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        gl_.glClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return true;
}

void RendererOpenGL::polyline_gpu_free(PolylineData* data) {
    // When a test fails nothing is freed and the object names are kept, so a later call can still
    // free them.
    if (!data || !data->check_thread() || !gl_.ready()) return;
    delete_gl_vertex_array(gl_, data->vertex_array);
    delete_gl_buffer(gl_, data->vertex_buffer);
    data->prepared = DRAW_PATH_NONE;
}

// ---- Vertex pools

bool RendererOpenGL::vertex_pool_render(VertexPoolData* data) {
    if (!data) return false;
    // A pool that cannot be prepared is not drawn, and the caller is told.
    const bool prepared = vertex_pool_render_prepare(data);
    // After a failed prepare both this and the finish find DRAW_PATH_NONE and make no OpenGL call.
    vertex_pool_render_draw(data);
    vertex_pool_render_finish(data);
    return prepared;
}

bool RendererOpenGL::vertex_pool_render_prepare(VertexPoolData* data) {
    if (!data) return false;
    data->prepared = DRAW_PATH_NONE;
    const bool vertex_arrays = data->get_use_generic_vertex_attribs_state();
    // Each path is tested for what it uses. Both need glBufferSubData.
    if (vertex_arrays ? !gl_.ready(gl_.glGenVertexArrays, gl_.glVertexAttribPointer, gl_.glBufferSubData)
                      : !gl_.fixed_pipeline_ready() || !gl_.glBufferSubData)
        return false;
    const size_t count = data->get_num_vertices();
    const size_t total = data->get_vertices_total_size_bytes();
    if (count == 0) return false;
    GpuBufferData* source = data->get_vertex_source();
    const bool separate = data->has_separate_vertex_arrays();

    // New arrays or another source: the vertex array object and the pool's own buffer are made anew.
    if (data->gpu_objects_stale) {
        // Deleted before the buffer, as its attributes refer to it. An outside source is not freed
        // here.
        delete_gl_vertex_array(gl_, data->vertex_array);
        if (data->own_buffer.is_allocated()) gpu_buffer_free(&data->own_buffer);
        data->gpu_objects_stale = false;
    }

    if (data->is_external_vertex_source()) {
        // A buffer that is missing or too small would be read past its end. The pool never writes into it.
        if (!source->is_allocated() || source->size < total) return false;
        // The pool's own arrays are not uploaded while an outside buffer is the source, so their
        // pending updates are dropped.
        data->records.update_needed(false);
        for (VertexAttribArray& array : data->arrays) array.update_needed(false);
    } else {
        if (!source->is_allocated()) {
            // Separate arrays do not lie together in memory, so the buffer is first made without
            // contents and the loop below fills it. Interleaved records go in with the allocation.
            if (!gpu_buffer_alloc(source, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, static_cast<i64>(total),
                                  separate ? nullptr : data->records.data()))
                return false;
            data->renderer_id = get_id();
            data->records.update_needed(false);
            // Forces every array into the new buffer, including those already uploaded to an
            // earlier one.
            for (VertexAttribArray& array : data->arrays) array.update_needed(true);
        }
        gl_.glBindBuffer(GL_ARRAY_BUFFER, source->buffer_id);
        if (!separate && data->records.is_update_needed())
            write_gl_buffer(gl_, GL_ARRAY_BUFFER, 0, total, data->records.data());
        data->records.update_needed(false);
        for (size_t a = 0; separate && a < num_pool_vertex_attribs; ++a) {
            VertexAttribArray& array = data->arrays[a];
            // The arrays follow one another in the buffer: with 100 vertices and 16-byte vectors,
            // array 1 starts at byte 1600 and array 2 at 3200. Only the changed ones are written.
            if (array.is_update_needed())
                write_gl_buffer(gl_, GL_ARRAY_BUFFER, a * count * sizeof(vec4), count * sizeof(vec4),
                                array.data());
            array.update_needed(false);
        }
        gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // A stride of 0 means tightly packed, which suits one vec4 array per attribute.
    const int stride = separate ? 0 : record_size;
    const auto offset_of = [&](size_t attrib) {
        return separate ? attrib * count * sizeof(vec4) : record_offset(attrib);
    };
    // Separate arrays all have room in the buffer, so color and normal are then set up whatever
    // the presence flags say.
    const bool color = separate || data->color_present;
    const bool normal = separate || data->normal_present;
    // Remembered so that the finish undoes what this prepare enabled, even if the pool's setting
    // changes in between.
    data->prepared_point_sprites = data->get_point_sprite_state();

    if (vertex_arrays) {
        if (data->vertex_array == 0) {
            gl_.glGenVertexArrays(1, &data->vertex_array);
            gl_.glBindVertexArray(data->vertex_array);
            // Bound by its name, so that an outside buffer keeps its own type.
            gl_.glBindBuffer(GL_ARRAY_BUFFER, source->buffer_id);
            // A pool uses fixed locations: 0 for position, 1 for color and 2 for normal.
            set_generic_array(gl_, 0, stride, offset_of(0));
            if (color) set_generic_array(gl_, 1, stride, offset_of(1));
            if (normal) set_generic_array(gl_, 2, stride, offset_of(2));
            gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
        } else {
            gl_.glBindVertexArray(data->vertex_array);
        }
        // Lets the vertex shader set the point size. A vertex array object does not record this,
        // so it is enabled at each prepare.
        if (data->prepared_point_sprites) glEnable(GL_PROGRAM_POINT_SIZE);
        data->prepared = DRAW_PATH_VERTEX_ARRAY_OBJECT;
        return true;
    }

    // The upload above unbinds the buffer and an outside one was not bound at all, so it is bound
    // here and stays so until the finish.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, source->buffer_id);
    glVertexPointer(4, GL_FLOAT, stride, buffer_offset(offset_of(0)));
    glEnableClientState(GL_VERTEX_ARRAY);
    if (color) {
        glColorPointer(4, GL_FLOAT, stride, buffer_offset(offset_of(1)));
        glEnableClientState(GL_COLOR_ARRAY);
    }
    if (normal) {
        // glNormalPointer reads three floats: the separate normals are vec4, so they need their own size as
        // the stride, as a mesh's do.
        glNormalPointer(GL_FLOAT, separate ? static_cast<GLsizei>(sizeof(vec4)) : stride,
                        buffer_offset(offset_of(2)));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (data->prepared_point_sprites) {
        // Needed in the fixed pipeline only; a core profile treats points as sprites without it
        // and does not know this name.
        glEnable(GL_POINT_SPRITE);
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
    data->prepared = DRAW_PATH_CLIENT_ARRAYS;
    return true;
}

bool RendererOpenGL::vertex_pool_render_draw(VertexPoolData* data) {
    if (!data) return false;
    if (data->prepared == DRAW_PATH_NONE || !gl_.ready()) return false;
    // A render_count below 1 draws from render_start to the end of the pool.
    const auto [start, run] = draw_range(data->render_start, data->render_count, data->get_num_vertices());
    glDrawArrays(GL_POINTS, start, run);
    return true;
}

bool RendererOpenGL::vertex_pool_render_finish(VertexPoolData* data) {
    if (!data) return false;
    const DRAW_PATH path = data->prepared;
    data->prepared = DRAW_PATH_NONE;
    if (path == DRAW_PATH_NONE || !gl_.ready()) return true;
    // Enabled by both paths, so it is undone before they part.
    if (data->prepared_point_sprites) glDisable(GL_PROGRAM_POINT_SIZE);
    if (path == DRAW_PATH_VERTEX_ARRAY_OBJECT) {
        gl_.glBindVertexArray(0);
        return true;
    }
    if (data->prepared_point_sprites) glDisable(GL_POINT_SPRITE);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool RendererOpenGL::vertex_pool_gpu_free(VertexPoolData* data) {
    if (!data) return false;
    // The vertex array object needs a context to be deleted, while the buffer below is handed to
    // gpu_buffer_free either way.
    if (gl_.ready()) delete_gl_vertex_array(gl_, data->vertex_array);
    // Just the pool's own buffer is freed; an outside source stays with whoever provided it.
    if (data->own_buffer.is_allocated()) gpu_buffer_free(&data->own_buffer);
    data->prepared = DRAW_PATH_NONE;
    return true;
}

// Call it between the compute dispatch and the draw; otherwise the draw may read vertices from
// before the dispatch.
void RendererOpenGL::vertex_pool_memory_barrier() {
    // The vertex-attribute-array and shader-storage barriers, for points a compute program has written.
    memory_barrier(0x1001);
}

} // namespace omrin
