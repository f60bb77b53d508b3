// Uniforms: the setters that send at once, and the upload of a program's deferred records.
#include "core/hot_path.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_program_data.h>

#include <limits>
#include <vector>

namespace omrin {
namespace {

// send_subroutine_selections turns a stage index into a GL stage through this table. The order
// must therefore match the indices behind subroutine_counts, subroutine_indices and the stage of a
// record: index 1 asks OpenGL about the fragment stage.
constexpr GLenum subroutine_stages[] = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,        GL_GEOMETRY_SHADER,
                                        GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};

// The vector setters hand arrays of these types to OpenGL as bare floats. Were vec3 padded to 16
// bytes, the x of element 1 would be read from the padding of element 0.
static_assert(sizeof(vec2) == 2 * sizeof(float) && sizeof(vec3) == 3 * sizeof(float) &&
              sizeof(vec4) == 4 * sizeof(float));

// Views an array of vectors as the flat run of floats that the glUniform*fv calls read, so three
// vec3 become nine floats. Nothing is copied, and the assertion above is what makes the view hold
// beyond the first element.
template <class Vector>
const float* floats_of(const Vector* vectors) {
    return reinterpret_cast<const float*>(vectors);
}

/// Sends to a location of the program in use. Every setter comes down to this.
template <class EntryPoint, class... Values>
void send(const GLFunctionTable& gl, int location, const EntryPoint& entry, Values... values) {
    // The location goes through unchecked: OpenGL silently ignores -1 in the glUniform calls, so a
    // caller may pass on a failed lookup as it is.
    if (gl.ready(entry)) entry(location, values...);
}

/// The same by name: nothing goes when the program lacks the uniform.
template <class EntryPoint, class... Values>
void send_by_name(RendererOpenGL& renderer, const GLFunctionTable& gl, GpuProgramData* program,
                  const char* name, const EntryPoint& entry, Values... values) {
    // Tested before the lookup, so that no name is searched for on behalf of a call that cannot be
    // made.
    if (!gl.ready(entry)) return;
    const int location = renderer.gpu_program_get_uniform_location(program, name);
    // The lookup is made in `program`, but the call writes to whichever program is in use. The
    // caller must have bound the same one: location 3 found in one program may be a different
    // uniform in another.
    if (location >= 0) entry(location, values...);
}

/// Sends one deferred record. Types without a call here (the double matrices, the arrays of more than one
/// handle, subroutines) count as uploaded all the same. Beside the walk in the hot section, since a host's
/// own uniforms may change at every draw.
OMRIN_HOT void upload(const GLFunctionTable& gl, const GpuProgramUniform& uniform) {
    // The type alone decides which storage of the record is read, so whoever fills a record must
    // keep type and storage in step. The location is used as it stands, since send_if_dirty has
    // already turned away negative ones.
    const int at = uniform.location;
    const int count = uniform.array_count;
    const i32* i = uniform.ints;
    const u32* u = uniform.uints;
    const float* f = uniform.floats;
    const double* d = uniform.doubles;
    switch (uniform.type) {
    case GPU_UNIFORM_1I: return gl.glUniform1i(at, i[0]);
    case GPU_UNIFORM_2I: return gl.glUniform2i(at, i[0], i[1]);
    case GPU_UNIFORM_3I: return gl.glUniform3i(at, i[0], i[1], i[2]);
    case GPU_UNIFORM_4I: return gl.glUniform4i(at, i[0], i[1], i[2], i[3]);
    // For the V types array_count counts elements, not numbers. A GPU_UNIFORM_3FV record with a
    // count of 4 makes OpenGL read 12 floats, and the array behind it must hold that many.
    case GPU_UNIFORM_1IV: return gl.glUniform1iv(at, count, uniform.int_array.data());
    case GPU_UNIFORM_2IV: return gl.glUniform2iv(at, count, uniform.int_array.data());
    case GPU_UNIFORM_3IV: return gl.glUniform3iv(at, count, uniform.int_array.data());
    case GPU_UNIFORM_4IV: return gl.glUniform4iv(at, count, uniform.int_array.data());
    case GPU_UNIFORM_1F: return gl.glUniform1f(at, f[0]);
    case GPU_UNIFORM_2F: return gl.glUniform2f(at, f[0], f[1]);
    case GPU_UNIFORM_3F: return gl.glUniform3f(at, f[0], f[1], f[2]);
    case GPU_UNIFORM_4F: return gl.glUniform4f(at, f[0], f[1], f[2], f[3]);
    case GPU_UNIFORM_1FV: return gl.glUniform1fv(at, count, uniform.float_array.data());
    case GPU_UNIFORM_2FV: return gl.glUniform2fv(at, count, uniform.float_array.data());
    case GPU_UNIFORM_3FV: return gl.glUniform3fv(at, count, uniform.float_array.data());
    case GPU_UNIFORM_4FV: return gl.glUniform4fv(at, count, uniform.float_array.data());
    case GPU_UNIFORM_1D: return gl.glUniform1d(at, d[0]);
    case GPU_UNIFORM_2D: return gl.glUniform2d(at, d[0], d[1]);
    case GPU_UNIFORM_3D: return gl.glUniform3d(at, d[0], d[1], d[2]);
    case GPU_UNIFORM_4D: return gl.glUniform4d(at, d[0], d[1], d[2], d[3]);
    case GPU_UNIFORM_1DV: return gl.glUniform1dv(at, count, uniform.double_array.data());
    case GPU_UNIFORM_2DV: return gl.glUniform2dv(at, count, uniform.double_array.data());
    case GPU_UNIFORM_3DV: return gl.glUniform3dv(at, count, uniform.double_array.data());
    case GPU_UNIFORM_4DV: return gl.glUniform4dv(at, count, uniform.double_array.data());
    // A record holds a single matrix, so the count is fixed at 1 and array_count plays no part.
    // GL_FALSE means no transposing: the floats are taken column by column.
    case GPU_UNIFORM_3X3F: return gl.glUniformMatrix3fv(at, 1, GL_FALSE, uniform.matrix_3x3f);
    case GPU_UNIFORM_4X4F: return gl.glUniformMatrix4fv(at, 1, GL_FALSE, uniform.matrix_4x4f);
    case GPU_UNIFORM_1UI: return gl.glUniform1ui(at, u[0]);
    case GPU_UNIFORM_2UI: return gl.glUniform2ui(at, u[0], u[1]);
    case GPU_UNIFORM_3UI: return gl.glUniform3ui(at, u[0], u[1], u[2]);
    case GPU_UNIFORM_4UI: return gl.glUniform4ui(at, u[0], u[1], u[2], u[3]);
    case GPU_UNIFORM_1UI64: return gl.glUniformHandleui64ARB(at, uniform.handle);
    case GPU_UNIFORM_1UI64V: return gl.glUniformHandleui64vARB(at, count, uniform.handle_array.data());
    default: return;
    }
}

/// Sends a record that waits for it, and leaves it as uploaded.
[[gnu::always_inline]] inline void send_if_dirty(const GLFunctionTable& gl, GpuProgramUniform& uniform) {
    // A record without a location is left untouched, its flag and its count included. OpenGL gives
    // out no negative location for an active uniform.
    if (!uniform.dirty || uniform.location < 0) return;
    // The automatic matrices, which every draw sends, go without the walk through the type switch.
    if (uniform.type == GPU_UNIFORM_4X4F) {
        // The same call as the GPU_UNIFORM_4X4F case of upload, so a change to one belongs in the
        // other.
        gl.glUniformMatrix4fv(uniform.location, 1, GL_FALSE, uniform.matrix_4x4f);
    } else {
        upload(gl, uniform);
    }
    // The count stops at the largest i32 instead of wrapping, because overflow of a signed integer
    // is undefined.
    if (uniform.upload_count < std::numeric_limits<i32>::max()) ++uniform.upload_count;
    // Without this the record would go out again at every later walk, changed or not.
    uniform.dirty = false;
}

/// The walk of a program whose uniforms have no location pass behind them: every slot, up to the first
/// empty one.
[[gnu::cold]] void send_every_dirty_slot(const GLFunctionTable& gl, GpuProgramData& program) {
    GpuProgramUniform* const* slots = program.get_uniforms_list();
    // The bound is tested before the slot is read, so a list that is full, with no empty slot at
    // its end, is not overrun.
    for (size_t slot = 0; slot < program.get_num_uniforms() && slots[slot]; ++slot)
        send_if_dirty(gl, *slots[slot]);
}

} // namespace

// ---- Uploading the deferred records

bool RendererOpenGL::gpu_program_optimize_uniforms(GpuProgramData* program) {
    // Gives each record its location, asking the program's cache first and OpenGL second, so that
    // gpu_program_bind_uniforms can walk the located records alone. It may raise
    // has_dirty_uniforms on the way.
    if (!program) return false;
    if (program->_are_uniforms_optimized()) return true;
    // Program name 0 never denotes a program object in OpenGL. Leaving here does not mark the pass
    // as done, so a later bind tries again.
    if (program->program_id == 0 || !gl_.ready()) return false;

    GpuProgramUniform* const* slots = program->get_uniforms_list();
    for (size_t slot = 0; slot < program->get_num_uniforms(); ++slot) {
        GpuProgramUniform* uniform = slots[slot];
        // Empty slots are stepped over here and do not end the pass.
        if (!uniform) continue;
        int location = program->_get_uniform_location_from_cache(uniform->name);
        // -1 stands both for a name the cache lacks and for OpenGL's answer about a name that is
        // not an active uniform. Only found locations are cached, so an unknown name is asked for
        // again if the pass is repeated.
        if (location == -1) {
            location = gl_.glGetUniformLocation(program->program_id, uniform->name);
            // A newly found uniform has never reached this program object.
            uniform->dirty = location >= 0;
            if (location >= 0) {
                program->_update_uniform_location_cache(uniform->name, location);
                // The flag of the record is not enough: the bind returns early unless the
                // program's flag is up as well. It is raised here but never lowered, since other
                // records may already be waiting.
                program->has_dirty_uniforms = true;
            }
        }
        // Stored even when it is -1, which tells send_if_dirty to pass the record over.
        uniform->location = location;
    }
    // Called only after the loop, so that whatever it derives from the records rests on locations
    // that are all settled.
    program->_uniforms_optimization_ok();
    return true;
}

// Selects the shader subroutines stage by stage. The records are gathered into one index per
// subroutine uniform location, and the whole array of a stage goes out in a single call, because
// OpenGL has no call that sets just one of them.
void RendererOpenGL::send_subroutine_selections(GpuProgramData& program) {
    if (!shader_subroutine_supported_ || !program.has_subroutines) return;
    // All three entry points are needed together: two turn names into a location and an index, and
    // the third sends the result.
    if (!gl_.ready(gl_.glUniformSubroutinesuiv, gl_.glGetSubroutineUniformLocation, gl_.glGetSubroutineIndex))
        return;

    GpuProgramUniform* const* slots = program.get_uniforms_list();
    for (size_t stage = 0; stage < GpuProgramData::num_glsl_stages; ++stage) {
        const size_t count = program.subroutine_counts[stage];
        if (count == 0) continue;
        const GLenum gl_stage = subroutine_stages[stage];
        std::vector<u32>& indices = program.subroutine_indices[stage];
        // Resized only when the size is off, and new places start at subroutine index 0. A
        // location that no record names keeps the value it had at the last bind.
        if (indices.size() != count) indices.resize(count, 0);

        for (size_t slot = 0; slot < program.get_num_uniforms(); ++slot) {
            const GpuProgramUniform* uniform = slots[slot];
            if (!uniform || uniform->type != GPU_UNIFORM_SUBROUTINE ||
                uniform->stage != static_cast<int>(stage))
                continue;
            int location = program._get_uniform_subroutine_location_from_cache(uniform->name);
            if (location < 0) {
                location = gl_.glGetSubroutineUniformLocation(program.program_id, gl_stage, uniform->name);
                // A name not found is skipped and not cached, so it is looked up again at the next
                // bind.
                if (location < 0) continue;
                program._update_uniform_subroutine_location_cache(uniform->name, location);
            }
            // Guards the write into indices below: with a count of 2, only locations 0 and 1 fit.
            // The cast is sound because negative locations have been dealt with above.
            if (static_cast<size_t>(location) >= count) continue;
            u32 index = program._get_subroutine_index_from_cache(uniform->subroutine_name);
            if (index == GL_INVALID_INDEX) {
                index = gl_.glGetSubroutineIndex(program.program_id, gl_stage, uniform->subroutine_name);
                // GL_INVALID_INDEX is the cache's answer for a missing name as well as OpenGL's.
                // Skipping here leaves the earlier selection at this location in place.
                if (index == GL_INVALID_INDEX) continue;
                program._update_subroutine_index_cache(uniform->subroutine_name, index);
            }
            // The location is the place and the subroutine index is the value. With a count of 3,
            // a record at location 2 that selects index 5 turns {0, 0, 0} into {0, 0, 5}.
            indices[static_cast<size_t>(location)] = index;
        }
        // OpenGL demands that the count equal the stage's number of active subroutine uniform
        // locations and rejects the call otherwise. That is why the array is kept at exactly
        // `count` entries.
        gl_.glUniformSubroutinesuiv(gl_stage, static_cast<GLsizei>(count), indices.data());
    }
}

// Brings the program in use up to date with its deferred records. It needs `program` to be the
// bound one, since the uploads carry only locations. A program with no records counts as a
// success, even when OpenGL is not ready.
OMRIN_HOT bool RendererOpenGL::gpu_program_bind_uniforms(GpuProgramData* program) {
    if (!program) return false;
    // The number is tested first, so slot 0 of an empty list is never read.
    if (program->get_num_uniforms() == 0 || !program->get_uniforms_list()[0]) return true;
    if (!gl_.ready()) return false;

    // OpenGL forgets the subroutine selections at every glUseProgram, so they go each time.
    if (program->has_subroutines) send_subroutine_selections(*program);
    // Must come before the test of has_dirty_uniforms, because the pass can raise that flag for
    // newly found uniforms. Its result is dropped on purpose: if it fails, the walk over every
    // slot below takes over.
    if (!program->_are_uniforms_optimized()) gpu_program_optimize_uniforms(program);
    // The short way out when nothing has changed since the last bind.
    if (!program->has_dirty_uniforms) return true;

    // Once optimized, only the records with a location are walked: the others are never sent.
    if (program->_are_uniforms_optimized()) {
        GpuProgramUniform* const* located = program->_get_located_uniforms();
        GpuProgramUniform* const* end = located + program->_get_num_located_uniforms();
        for (; located != end; ++located) send_if_dirty(gl_, **located);
    } else {
        send_every_dirty_slot(gl_, *program);
    }
    // Lowered only after the walk. Whoever changes a record later must raise both its own flag and
    // this one, or the change stays unsent.
    program->has_dirty_uniforms = false;
    return true;
}

// ---- Setters by name

void RendererOpenGL::gpu_program_set_uniform_1i(GpuProgramData* program, const char* name, int x) {
    // Goes out at once and leaves the deferred records alone. If a record for the same uniform is
    // still dirty, the next bind writes its value over this one. Sampler uniforms are set through
    // this call too, with the number of the texture unit.
    send_by_name(*this, gl_, program, name, gl_.glUniform1i, x);
}

void RendererOpenGL::gpu_program_set_uniform_2i(GpuProgramData* program, const char* name, int x, int y) {
    send_by_name(*this, gl_, program, name, gl_.glUniform2i, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3i(GpuProgramData* program, const char* name, int x, int y,
                                                int z) {
    send_by_name(*this, gl_, program, name, gl_.glUniform3i, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4i(GpuProgramData* program, const char* name, int x, int y,
                                                int z, int w) {
    send_by_name(*this, gl_, program, name, gl_.glUniform4i, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_1ui(GpuProgramData* program, const char* name, u32 x) {
    // OpenGL checks the kind of call against the declared type: a uint uniform takes the ui calls,
    // and glUniform1i on it raises GL_INVALID_OPERATION.
    send_by_name(*this, gl_, program, name, gl_.glUniform1ui, x);
}

void RendererOpenGL::gpu_program_set_uniform_2ui(GpuProgramData* program, const char* name, u32 x, u32 y) {
    send_by_name(*this, gl_, program, name, gl_.glUniform2ui, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3ui(GpuProgramData* program, const char* name, u32 x, u32 y,
                                                 u32 z) {
    send_by_name(*this, gl_, program, name, gl_.glUniform3ui, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4ui(GpuProgramData* program, const char* name, u32 x, u32 y,
                                                 u32 z, u32 w) {
    send_by_name(*this, gl_, program, name, gl_.glUniform4ui, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_1f(GpuProgramData* program, const char* name, float x) {
    send_by_name(*this, gl_, program, name, gl_.glUniform1f, x);
}

void RendererOpenGL::gpu_program_set_uniform_2f(GpuProgramData* program, const char* name, float x, float y) {
    send_by_name(*this, gl_, program, name, gl_.glUniform2f, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3f(GpuProgramData* program, const char* name, float x, float y,
                                                float z) {
    send_by_name(*this, gl_, program, name, gl_.glUniform3f, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4f(GpuProgramData* program, const char* name, float x, float y,
                                                float z, float w) {
    send_by_name(*this, gl_, program, name, gl_.glUniform4f, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_1d(GpuProgramData* program, const char* name, double x) {
    // Double uniforms belong to OpenGL 4.0. Where the entry point is not ready, the value is
    // dropped without a sign to the caller.
    send_by_name(*this, gl_, program, name, gl_.glUniform1d, x);
}

void RendererOpenGL::gpu_program_set_uniform_2d(GpuProgramData* program, const char* name, double x,
                                                double y) {
    send_by_name(*this, gl_, program, name, gl_.glUniform2d, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3d(GpuProgramData* program, const char* name, double x, double y,
                                                double z) {
    send_by_name(*this, gl_, program, name, gl_.glUniform3d, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4d(GpuProgramData* program, const char* name, double x, double y,
                                                double z, double w) {
    send_by_name(*this, gl_, program, name, gl_.glUniform4d, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_1iv(GpuProgramData* program, const char* name, const int* values,
                                                 int count) {
    // A null array ends the matter before any lookup. The count is in array elements, here single
    // ints.
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform1iv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_2iv(GpuProgramData* program, const char* name, const int* values,
                                                 int count) {
    // The count is in ivec2 elements: a count of 3 reads six ints.
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform2iv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_3iv(GpuProgramData* program, const char* name, const int* values,
                                                 int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform3iv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_4iv(GpuProgramData* program, const char* name, const int* values,
                                                 int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform4iv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_1fv(GpuProgramData* program, const char* name,
                                                 const float* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform1fv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_2fv(GpuProgramData* program, const char* name,
                                                 const vec2* values, int count) {
    // The count stays in vectors while the pointer becomes one to floats: four vec2 are sent as
    // count 4 and read as eight floats.
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform2fv, count, floats_of(values));
}

void RendererOpenGL::gpu_program_set_uniform_3fv(GpuProgramData* program, const char* name,
                                                 const vec3* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform3fv, count, floats_of(values));
}

void RendererOpenGL::gpu_program_set_uniform_4fv(GpuProgramData* program, const char* name,
                                                 const vec4* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform4fv, count, floats_of(values));
}

void RendererOpenGL::gpu_program_set_uniform_1dv(GpuProgramData* program, const char* name,
                                                 const double* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform1dv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_2dv(GpuProgramData* program, const char* name,
                                                 const double* values, int count) {
    // Takes bare doubles and no vector type, so the caller packs the pairs itself: a count of 3
    // reads six doubles.
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform2dv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_3dv(GpuProgramData* program, const char* name,
                                                 const double* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform3dv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_4dv(GpuProgramData* program, const char* name,
                                                 const double* values, int count) {
    if (values) send_by_name(*this, gl_, program, name, gl_.glUniform4dv, count, values);
}

void RendererOpenGL::gpu_program_set_uniform_3x3fv(GpuProgramData* program, const char* name,
                                                   const float* matrices, int count) {
    // Each matrix is nine tightly packed floats in column order, so a count of 2 reads 18. Columns
    // padded to four floats would be misread.
    if (matrices)
        send_by_name(*this, gl_, program, name, gl_.glUniformMatrix3fv, count, GLboolean{GL_FALSE}, matrices);
}

void RendererOpenGL::gpu_program_set_uniform_4x4fv(GpuProgramData* program, const char* name,
                                                   const float* matrices, int count) {
    // Sixteen floats to a matrix, column by column, which puts a translation at elements 12 to 14.
    // A count of 2 reads 32 floats.
    if (matrices)
        send_by_name(*this, gl_, program, name, gl_.glUniformMatrix4fv, count, GLboolean{GL_FALSE}, matrices);
}

void RendererOpenGL::gpu_program_set_uniform_1ui64(GpuProgramData* program, const char* name, u64 handle) {
    // The handle is a bindless texture or image handle of ARB_bindless_texture. Sending it does
    // not make it resident, which it has to be by the time a shader uses it.
    send_by_name(*this, gl_, program, name, gl_.glUniformHandleui64ARB, handle);
}

void RendererOpenGL::gpu_program_set_uniform_1ui64v(GpuProgramData* program, const char* name,
                                                    const u64* handles, int count) {
    if (handles) send_by_name(*this, gl_, program, name, gl_.glUniformHandleui64vARB, count, handles);
}

// ---- Setters by location

void RendererOpenGL::gpu_program_set_uniform_1i_location(int location, int x) {
    // The setters by location skip the lookup and know no program. The location must come from the
    // program now in use, and linking that program again may change it.
    send(gl_, location, gl_.glUniform1i, x);
}

void RendererOpenGL::gpu_program_set_uniform_2i_location(int location, int x, int y) {
    send(gl_, location, gl_.glUniform2i, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3i_location(int location, int x, int y, int z) {
    send(gl_, location, gl_.glUniform3i, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4i_location(int location, int x, int y, int z, int w) {
    send(gl_, location, gl_.glUniform4i, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_1f_location(int location, float x) {
    send(gl_, location, gl_.glUniform1f, x);
}

void RendererOpenGL::gpu_program_set_uniform_2f_location(int location, float x, float y) {
    send(gl_, location, gl_.glUniform2f, x, y);
}

void RendererOpenGL::gpu_program_set_uniform_3f_location(int location, float x, float y, float z) {
    send(gl_, location, gl_.glUniform3f, x, y, z);
}

void RendererOpenGL::gpu_program_set_uniform_4f_location(int location, float x, float y, float z, float w) {
    send(gl_, location, gl_.glUniform4f, x, y, z, w);
}

void RendererOpenGL::gpu_program_set_uniform_4fv_location(int location, const vec4* values, int count) {
    // Null is tested here because send checks only the entry point and would hand the pointer on.
    if (values) send(gl_, location, gl_.glUniform4fv, count, floats_of(values));
}

void RendererOpenGL::gpu_program_set_uniform_3x3fv_location(int location, const float* matrices, int count) {
    if (matrices) send(gl_, location, gl_.glUniformMatrix3fv, count, GLboolean{GL_FALSE}, matrices);
}

void RendererOpenGL::gpu_program_set_uniform_4x4fv_location(int location, const float* matrices, int count) {
    // The count is in whole matrices, as in the setter by name, and the floats are again in column
    // order.
    if (matrices) send(gl_, location, gl_.glUniformMatrix4fv, count, GLboolean{GL_FALSE}, matrices);
}

void RendererOpenGL::gpu_program_set_uniform_1ui64_location(int location, u64 handle) {
    send(gl_, location, gl_.glUniformHandleui64ARB, handle);
}

void RendererOpenGL::gpu_program_set_uniform_1ui64v_location(int location, int count, const u64* handles) {
    // The parameters of this setter run count first, then handles, the reverse of its sibling by
    // name.
    if (handles) send(gl_, location, gl_.glUniformHandleui64vARB, count, handles);
}

} // namespace omrin
