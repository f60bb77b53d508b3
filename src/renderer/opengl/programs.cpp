// GPU programs: compiling and attaching stages, linking, the fixed attribute locations, rebuilding, and
// the look-ups of attributes, uniforms and blocks.
#include "core/hot_path.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_program_data.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace omrin {
namespace {

constexpr GLenum shader_types[] = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
                                   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};

constexpr int first_std_location = 0;
constexpr int first_instancing_location = 6;
constexpr int end_of_fixed_locations = 11;

bool has_program_object(const GpuProgramData* program) {
    return program && program->program_id != 0;
}

/// The stage's shader object, or 0 for a stage that OpenGL does not have. Callers pick what that means.
GLenum shader_type_or(GPU_SHADER_TYPE type, GLenum otherwise) {
    return look_up(shader_types, type, otherwise);
}

/// Reads a log of `length` characters into a reused buffer, zeroed first, and gives its text.
template <class Read>
const char* read_log(std::vector<char>& buffer, int length, int extra, Read read) {
    const size_t needed = static_cast<size_t>(length) + static_cast<size_t>(extra);
    if (buffer.size() < needed) buffer.resize(needed);
    std::fill(buffer.begin(), buffer.end(), '\0');
    read(static_cast<GLsizei>(buffer.size()));
    return buffer.data();
}

/// Detaches and deletes the stage's shader object, when it has one.
void drop_stage(const GLFunctionTable& gl, u32 program, u32& shader) {
    if (shader == 0) return;
    gl.glDetachShader(program, shader);
    gl.glDeleteShader(shader);
    shader = 0;
}

} // namespace

// ---- Stages

bool RendererOpenGL::compile_shader(GpuProgramData& program, GPU_SHADER_TYPE type, const char* source,
                                    u32* shader) {
    *shader = gl_.glCreateShader(shader_type_or(type, GL_FRAGMENT_SHADER));
    gl_.glShaderSource(*shader, 1, &source, nullptr);
    gl_.glCompileShader(*shader);
    GLint compiled = GL_FALSE;
    gl_.glGetShaderiv(*shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return true;

    GLint length = 0;
    gl_.glGetShaderiv(*shader, GL_INFO_LOG_LENGTH, &length);
    if (length >= 1) {
        const char* log = read_log(shader_log_, length, 2, [&](GLsizei size) {
            gl_.glGetShaderInfoLog(*shader, size, nullptr, shader_log_.data());
        });
        program.set_shader_info_log(type, log, std::strlen(log));
    }
    gl_.glDeleteShader(*shader);
    *shader = 0;
    return false;
}

bool RendererOpenGL::gpu_program_shader_load_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                                         const char* source, int size) {
    const auto slot = static_cast<size_t>(type);
    if (!program || !source || size == 0 || slot >= GpuProgramData::num_stage_slots) return false;
    if (!gl_.ready(gl_.glCreateProgram, gl_.glCreateShader)) return false;

    if (!gl_.glIsProgram(program->program_id)) {
        program->program_id = gl_.glCreateProgram();
        program->update_thread();
        program->renderer_id = get_id();
    }
    // A stage loaded again replaces the one before, which would otherwise stay attached with no name kept
    // for it. Source that does not compile leaves that one in place.
    u32 shader = 0;
    if (!compile_shader(*program, type, source, &shader)) return false;
    drop_stage(gl_, program->program_id, program->shader_ids[slot]);
    program->shader_ids[slot] = shader;
    gl_.glAttachShader(program->program_id, shader);
    // A linked program takes the new stage at its next bind, with the fixed locations it may use.
    program->linked = false;
    program->std_locations_pending = true;
    program->instancing_locations_pending = true;
    return true;
}

bool RendererOpenGL::gpu_program_shader_reload_from_memory(GpuProgramData* program, GPU_SHADER_TYPE type,
                                                           const char* source, int size) {
    const auto slot = static_cast<size_t>(type);
    if (!has_program_object(program) || !source || size == 0 || slot >= GpuProgramData::num_glsl_stages)
        return false;
    if (!gl_.ready(gl_.glCreateShader)) return false;

    // The old stage stays attached until the new one has compiled.
    u32 shader = 0;
    if (!compile_shader(*program, type, source, &shader)) return false;
    drop_stage(gl_, program->program_id, program->shader_ids[slot]);
    program->shader_ids[slot] = shader;
    return gpu_program_rebuild(program);
}

bool RendererOpenGL::gpu_shader_check_compile(GPU_SHADER_TYPE type, const char* source, char* log,
                                              int log_size) {
    const GLenum shader_type = shader_type_or(type, 0);
    if (!source || shader_type == 0 || !gl_.ready(gl_.glCreateShader)) return false;

    const u32 shader = gl_.glCreateShader(shader_type);
    gl_.glShaderSource(shader, 1, &source, nullptr);
    gl_.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl_.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE && log && log_size > 0) {
        log[0] = '\0';
        gl_.glGetShaderInfoLog(shader, log_size, nullptr, log);
        log[log_size - 1] = '\0';
    }
    gl_.glDeleteShader(shader);
    return compiled == GL_TRUE;
}

bool RendererOpenGL::gpu_program_kill(GpuProgramData* program) {
    if (!has_program_object(program) || !gl_.ready()) return false;
    for (u32& shader : program->shader_ids) drop_stage(gl_, program->program_id, shader);
    // A program deleted while in use would stay in use, and the renderer would go on naming it current.
    if (state_cache_.current_program.get() == program) gpu_program_unbind();
    gl_.glDeleteProgram(program->program_id);
    program->program_id = 0;
    program->linked = false;
    // The next stage load makes a new program object, which has yet to get the fixed locations.
    program->std_locations_pending = true;
    program->instancing_locations_pending = true;
    return true;
}

bool RendererOpenGL::gpu_program_rebuild(GpuProgramData* program) {
    if (!has_program_object(program) || !gl_.ready()) return false;
    const bool was_current = state_cache_.current_program.get() == program;
    gl_.glDeleteProgram(program->program_id);
    program->program_id = gl_.glCreateProgram();
    program->renderer_id = get_id();
    for (size_t stage = 0; stage < GpuProgramData::num_glsl_stages; ++stage) {
        if (program->shader_ids[stage] != 0)
            gl_.glAttachShader(program->program_id, program->shader_ids[stage]);
    }
    program->_clear_all_uniform_caches();
    program->linked = false;
    program->std_locations_pending = true;
    program->instancing_locations_pending = true;
    // The old program object goes once it is out of use; the record stays current under its new one.
    if (was_current) state_cache_.current_program_id = program->program_id;
    return true;
}

// ---- Linking and binding

bool RendererOpenGL::gpu_program_link(GpuProgramData* program) {
    if (!has_program_object(program) || !gl_.ready()) return false;
    if (program->linked) return true;

    gl_.glLinkProgram(program->program_id);
    GLint linked = GL_FALSE;
    gl_.glGetProgramiv(program->program_id, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        // Linking gives every uniform its default value again, and perhaps another location: the deferred
        // values are looked up and sent anew.
        program->_clear_all_uniform_caches();
        program->linked = true;
        return true;
    }
    GLint length = 0;
    gl_.glGetProgramiv(program->program_id, GL_INFO_LOG_LENGTH, &length);
    if (length >= 1) {
        const char* log = read_log(program_log_, length, 1, [&](GLsizei size) {
            gl_.glGetProgramInfoLog(program->program_id, size, nullptr, program_log_.data());
        });
        program->set_info_log(log, std::strlen(log));
    }
    return false;
}

namespace {

// Binds each fixed attribute name that the program uses to its location, first to end - 1, once.
bool bind_fixed_attrib_locations(Renderer& renderer, GpuProgramData* program, bool GpuProgramData::*pending,
                                 int first, int end) {
    if (!program) return false;
    if (!(program->*pending)) return true;
    for (int location = first; location < end; ++location) {
        const char* name = program->get_vertex_attrib_name(static_cast<size_t>(location));
        if (renderer.gpu_program_get_vertex_attrib_location(program, name) < 0) continue;

        renderer.gpu_program_bind_vertex_attrib_location(program, name, location);
        program->linked = false;
        if (program->switch_to_generic_attribs) {
            program->set_use_generic_vertex_attribs_state(true);
            program->switch_to_generic_attribs = false;
        }
    }
    program->*pending = false;
    return true;
}

} // namespace

bool RendererOpenGL::gpu_program_bind_std_vertex_attrib_locations(GpuProgramData* program) {
    return bind_fixed_attrib_locations(*this, program, &GpuProgramData::std_locations_pending,
                                       first_std_location, first_instancing_location);
}

bool RendererOpenGL::gpu_program_bind_instancing_attrib_locations(GpuProgramData* program) {
    return bind_fixed_attrib_locations(*this, program, &GpuProgramData::instancing_locations_pending,
                                       first_instancing_location, end_of_fixed_locations);
}

namespace {

/// The first link tells which of the fixed attribute names the program uses; binding them needs another.
/// Out of line, so that the binds after the first, which find nothing to link, keep a short path.
[[gnu::noinline]] bool link_with_fixed_attrib_names(RendererOpenGL& renderer, GpuProgramData* program) {
    if (!renderer.gpu_program_link(program)) return false;
    renderer.gpu_program_bind_std_vertex_attrib_locations(program);
    renderer.gpu_program_bind_instancing_attrib_locations(program);
    return renderer.gpu_program_link(program);
}

} // namespace

OMRIN_HOT bool RendererOpenGL::gpu_program_bind(GpuProgramData* program) {
    if (!program) return gpu_program_unbind();
    if (program->linked && !program->std_locations_pending && !program->instancing_locations_pending) {
        // As every bind after the first: there is nothing to link.
        if (!has_program_object(program) || !gl_.ready()) return false;
    } else if (!link_with_fixed_attrib_names(*this, program)) {
        return false;
    }

    state_cache_.current_program_id = program->program_id;
    state_cache_.current_program.reset(program);
    gl_.glUseProgram(program->program_id);
    return true;
}

OMRIN_HOT bool RendererOpenGL::gpu_program_unbind() {
    state_cache_.current_program_id = 0;
    state_cache_.current_program.reset();
    if (gl_.ready()) gl_.glUseProgram(0);
    return true;
}

OMRIN_HOT GpuProgramData* RendererOpenGL::gpu_program_get_current() const {
    return state_cache_.current_program.get();
}

bool RendererOpenGL::gpu_program_validate(GpuProgramData* program) {
    if (!has_program_object(program) || !gl_.ready()) return false;
    gl_.glValidateProgram(program->program_id);
    GLint valid = GL_FALSE;
    gl_.glGetProgramiv(program->program_id, GL_VALIDATE_STATUS, &valid);
    return valid == GL_TRUE;
}

bool RendererOpenGL::gpu_program_run_compute(GpuProgramData* program, u32 x, u32 y, u32 z) {
    if (!program || !gl_.ready(gl_.glDispatchCompute)) return false;
    gpu_program_bind_uniforms(program);
    gl_.glDispatchCompute(x, y, z);
    return true;
}

// ---- Attributes

int RendererOpenGL::gpu_program_get_vertex_attrib_location(GpuProgramData* program, const char* name) {
    if (!has_program_object(program) || !name || name[0] == '\0' || !gl_.ready()) return -1;
    return gl_.glGetAttribLocation(program->program_id, name);
}

bool RendererOpenGL::gpu_program_bind_vertex_attrib_location(GpuProgramData* program, const char* name,
                                                             int index) {
    if (!has_program_object(program) || !name || index < 0 || !gl_.ready()) return false;
    gl_.glBindAttribLocation(program->program_id, static_cast<GLuint>(index), name);
    return true;
}

// ---- Uniform and storage blocks

int RendererOpenGL::gpu_program_get_uniform_location(GpuProgramData* program, const char* name) {
    if (!has_program_object(program) || !name || !gl_.ready()) return -1;
    const int cached = program->_get_uniform_location_from_cache(name);
    if (cached != -1) return cached;
    const int location = gl_.glGetUniformLocation(program->program_id, name);
    program->_update_uniform_location_cache(name, location);
    return location;
}

int RendererOpenGL::gpu_program_get_uniform_block_size(GpuProgramData* program, const char* block_name,
                                                       u32 block_index) {
    if (!has_program_object(program) || !gl_.ready(gl_.glGetActiveUniformBlockiv)) return 0;
    if (block_index == GL_INVALID_INDEX && block_name)
        block_index = gl_.glGetUniformBlockIndex(program->program_id, block_name);

    // OpenGL takes an index past the program's blocks for an error.
    GLint blocks = 0;
    gl_.glGetProgramiv(program->program_id, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    if (block_index == GL_INVALID_INDEX || block_index >= static_cast<u32>(blocks)) return 0;
    GLint size = 0;
    gl_.glGetActiveUniformBlockiv(program->program_id, block_index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    return size;
}

u32 RendererOpenGL::gpu_program_get_uniform_block_index(GpuProgramData* program, const char* block_name) {
    if (!has_program_object(program) || !block_name || !gl_.ready(gl_.glGetUniformBlockIndex))
        return GL_INVALID_INDEX;
    return gl_.glGetUniformBlockIndex(program->program_id, block_name);
}

bool RendererOpenGL::gpu_program_set_uniform_block_binding(GpuProgramData* program, u32 block_index,
                                                           u32 binding) {
    if (!has_program_object(program) || block_index == GL_INVALID_INDEX ||
        !gl_.ready(gl_.glUniformBlockBinding))
        return false;
    gl_.glUniformBlockBinding(program->program_id, block_index, binding);
    return true;
}

namespace {

/// One property of each named uniform, by glGetActiveUniformsiv. A name the program lacks gets -1.
bool query_uniforms(const GLFunctionTable& gl, u32 program, const char** names, int count, GLenum property,
                    int* results) {
    if (!results) return true;
    std::vector<GLuint> indices(static_cast<size_t>(count), GL_INVALID_INDEX);
    gl.glGetUniformIndices(program, count, names, indices.data());
    for (int i = 0; i < count; ++i) {
        results[i] = -1;
        // One invalid index would make OpenGL refuse the whole list.
        if (indices[i] != GL_INVALID_INDEX)
            gl.glGetActiveUniformsiv(program, 1, &indices[i], property, &results[i]);
    }
    return true;
}

} // namespace

bool RendererOpenGL::gpu_program_get_uniform_size_and_offset(GpuProgramData* program,
                                                             const char** uniform_names, int count,
                                                             int* sizes, int* offsets) {
    if (!has_program_object(program) || !uniform_names || count < 1 ||
        !gl_.ready(gl_.glGetUniformIndices, gl_.glGetActiveUniformsiv))
        return false;
    query_uniforms(gl_, program->program_id, uniform_names, count, GL_UNIFORM_OFFSET, offsets);
    return query_uniforms(gl_, program->program_id, uniform_names, count, GL_UNIFORM_SIZE, sizes);
}

bool RendererOpenGL::gpu_program_get_uniform_array_stride(GpuProgramData* program, const char** uniform_names,
                                                          int count, int* strides) {
    if (!has_program_object(program) || !uniform_names || count < 1 ||
        !gl_.ready(gl_.glGetUniformIndices, gl_.glGetActiveUniformsiv))
        return false;
    return query_uniforms(gl_, program->program_id, uniform_names, count, GL_UNIFORM_ARRAY_STRIDE, strides);
}

bool RendererOpenGL::gpu_program_set_shader_storage_block_binding(GpuProgramData* program, u32 block_index,
                                                                  u32 binding) {
    if (!has_program_object(program) || block_index == GL_INVALID_INDEX ||
        !gl_.ready(gl_.glShaderStorageBlockBinding))
        return false;
    gl_.glShaderStorageBlockBinding(program->program_id, block_index, binding);
    return true;
}

u32 RendererOpenGL::gpu_program_get_shader_storage_block_index(GpuProgramData* program,
                                                               const char* block_name) {
    if (!has_program_object(program) || !block_name || !gl_.ready(gl_.glGetProgramResourceIndex))
        return GL_INVALID_INDEX;
    return gl_.glGetProgramResourceIndex(program->program_id, GL_SHADER_STORAGE_BLOCK, block_name);
}

} // namespace omrin
