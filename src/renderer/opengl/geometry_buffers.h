// The buffer handling that the drawing of meshes and polylines shares.
#pragma once

#include "renderer/opengl/gl_function_table.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/renderer/types.h>
#include <omrin/scene/geometry/mesh_data.h>

namespace omrin {

/// The usage a store asks for, which becomes GL_STATIC_DRAW when it asks for none, unless an override holds.
inline GLenum gl_usage_for(u32& store_usage, BUFFER_OBJECT_USAGE override_usage) {
    if (store_usage == 0) store_usage = GL_STATIC_DRAW;
    return override_usage != BUFFER_USAGE_NONE ? RendererOpenGL::gl_buffer_usage(override_usage)
                                               : store_usage;
}

/// Deletes the buffer, if there is one, and forgets it.
inline void delete_gl_buffer(const GLFunctionTable& gl, MeshGpuBuffer& buffer) {
    if (buffer.id != 0) gl.glDeleteBuffers(1, &buffer.id);
    buffer.id = 0;
    buffer.stale = false;
}

inline void delete_gl_vertex_array(const GLFunctionTable& gl, u32& vertex_array) {
    if (vertex_array != 0) gl.glDeleteVertexArrays(1, &vertex_array);
    vertex_array = 0;
}

/// Binds the buffer to `target`, first giving it `size` bytes of new storage when it has none or is stale.
/// True when the storage is new, and so holds nothing yet.
inline bool bind_or_create_gl_buffer(const GLFunctionTable& gl, GLenum target, MeshGpuBuffer& buffer,
                                     size_t size, GLenum usage) {
    if (buffer.stale) delete_gl_buffer(gl, buffer);
    const bool create = buffer.id == 0;
    if (create) gl.glGenBuffers(1, &buffer.id);
    gl.glBindBuffer(target, buffer.id);
    if (create) gl.glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, usage);
    return create;
}

inline void write_gl_buffer(const GLFunctionTable& gl, GLenum target, size_t offset, size_t size,
                            const void* data) {
    if (size > 0 && data)
        gl.glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

/// A byte offset into the bound buffer, in the form the pointer calls take.
inline const void* buffer_offset(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

} // namespace omrin
