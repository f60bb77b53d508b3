// GPU buffers of every type, shader storage buffers by bare name, and memory barriers.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/gpu/gpu_buffer_data.h>
#include <omrin/gpu/gpu_program_data.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace omrin {
namespace {

/// By BUFFER_OBJECT_USAGE.
constexpr GLenum buffer_usages[] = {GL_STATIC_DRAW,  GL_STATIC_DRAW,  GL_STATIC_READ,  GL_STATIC_COPY,
                                    GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY, GL_STREAM_DRAW,
                                    GL_STREAM_READ,  GL_STREAM_COPY};

/// By GPU_BUFFER_TYPE.
constexpr GLenum buffer_targets[] = {GL_ARRAY_BUFFER,   GL_ELEMENT_ARRAY_BUFFER,  GL_PIXEL_UNPACK_BUFFER,
                                     GL_UNIFORM_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
                                     GL_TEXTURE_BUFFER};

// Pairs an OpenGL bit with its spelled-out name, so one table can serve both a lookup by position
// and a search through text.
struct NamedBit {
    // Spelled exactly as in OpenGL, since bits_named_in matches it by case-sensitive substring.
    const char* name;
    // The value OpenGL itself uses, which can differ from the library flag at the same place in
    // barrier_bits.
    u32 bits;
};

/// By library flag, 0x1 to 0x1000. The library has no flag for OpenGL's 0x10.
constexpr NamedBit barrier_bits[] = {
    {"GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT", GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT},
    {"GL_ELEMENT_ARRAY_BARRIER_BIT", GL_ELEMENT_ARRAY_BARRIER_BIT},
    {"GL_UNIFORM_BARRIER_BIT", GL_UNIFORM_BARRIER_BIT},
    {"GL_TEXTURE_FETCH_BARRIER_BIT", GL_TEXTURE_FETCH_BARRIER_BIT},
    {"GL_SHADER_IMAGE_ACCESS_BARRIER_BIT", GL_SHADER_IMAGE_ACCESS_BARRIER_BIT},
    {"GL_COMMAND_BARRIER_BIT", GL_COMMAND_BARRIER_BIT},
    {"GL_PIXEL_BUFFER_BARRIER_BIT", GL_PIXEL_BUFFER_BARRIER_BIT},
    {"GL_TEXTURE_UPDATE_BARRIER_BIT", GL_TEXTURE_UPDATE_BARRIER_BIT},
    {"GL_BUFFER_UPDATE_BARRIER_BIT", GL_BUFFER_UPDATE_BARRIER_BIT},
    {"GL_FRAMEBUFFER_BARRIER_BIT", GL_FRAMEBUFFER_BARRIER_BIT},
    {"GL_TRANSFORM_FEEDBACK_BARRIER_BIT", GL_TRANSFORM_FEEDBACK_BARRIER_BIT},
    {"GL_ATOMIC_COUNTER_BARRIER_BIT", GL_ATOMIC_COUNTER_BARRIER_BIT},
    {"GL_SHADER_STORAGE_BARRIER_BIT", GL_SHADER_STORAGE_BARRIER_BIT},
};

// Searched by name alone, so unlike barrier_bits its order carries no meaning and entries may be
// added anywhere.
constexpr NamedBit map_bits[] = {
    {"GL_MAP_READ_BIT", GL_MAP_READ_BIT},
    {"GL_MAP_WRITE_BIT", GL_MAP_WRITE_BIT},
    {"GL_MAP_INVALIDATE_RANGE_BIT", GL_MAP_INVALIDATE_RANGE_BIT},
    {"GL_MAP_INVALIDATE_BUFFER_BIT", GL_MAP_INVALIDATE_BUFFER_BIT},
    {"GL_MAP_FLUSH_EXPLICIT_BIT", GL_MAP_FLUSH_EXPLICIT_BIT},
    {"GL_MAP_UNSYNCHRONIZED_BIT", GL_MAP_UNSYNCHRONIZED_BIT},
    {"GL_MAP_PERSISTENT_BIT", GL_MAP_PERSISTENT_BIT},
    {"GL_MAP_COHERENT_BIT", GL_MAP_COHERENT_BIT},
};

/// The OR of the bits of every name found anywhere in the text.
template <size_t Size>
u32 bits_named_in(const NamedBit (&table)[Size], const char* text) {
    // Separators don't matter and unknown words are ignored: "GL_MAP_WRITE_BIT |
    // GL_MAP_COHERENT_BIT" sets two bits. No name in either table is contained in another of the
    // same table, so one name can't switch on a second entry by accident. Null text, or text
    // without a known name, gives 0.
    u32 bits = 0;
    if (!text) return bits;
    for (const NamedBit& entry : table) {
        if (std::strstr(text, entry.name)) bits |= entry.bits;
    }
    return bits;
}

// The target follows from the type that gpu_buffer_alloc stored in the record. A type outside the
// table gives 0, which is no valid OpenGL target.
GLenum target_of(const GpuBufferData& buffer) {
    return look_up(buffer_targets, buffer.type, 0);
}

// The limit to query for buffers that can be bound by range or viewed through a texture. 0 means
// that the type has no such limit here, and gpu_buffer_alloc then leaves the size as asked.
GLenum offset_alignment_name(GPU_BUFFER_TYPE type) {
    switch (type) {
    case GPU_BUFFER_UNIFORM: return GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT;
    case GPU_BUFFER_SHADER_STORAGE: return GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT;
    case GPU_BUFFER_TEXTURE: return GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT;
    default: return 0;
    }
}

// Turns the record's switches into the flags of immutable storage. They must be set before
// gpu_buffer_alloc, because this storage can't be respecified later. OpenGL accepts persistent
// mapping only together with read or write, and coherent only together with persistent; the
// switches are passed on as they stand.
GLbitfield storage_flags(const GpuBufferData& buffer) {
    GLbitfield flags = 0;
    if (buffer.dynamic_storage) flags |= GL_DYNAMIC_STORAGE_BIT;
    if (buffer.map_read) flags |= GL_MAP_READ_BIT;
    if (buffer.map_write) flags |= GL_MAP_WRITE_BIT;
    if (buffer.map_persistent) flags |= GL_MAP_PERSISTENT_BIT;
    if (buffer.map_coherent) flags |= GL_MAP_COHERENT_BIT;
    if (buffer.client_storage) flags |= GL_CLIENT_STORAGE_BIT;
    return flags;
}

// Adds the null check to the record's own test, so that callers can guard both with one call.
bool is_allocated(const GpuBufferData* buffer) {
    return buffer && buffer->is_allocated();
}

} // namespace

// A usage outside the table falls back to GL_STATIC_DRAW, so the result is a valid argument for
// glBufferData in every case.
GLenum RendererOpenGL::gl_buffer_usage(BUFFER_OBJECT_USAGE usage) {
    return look_up(buffer_usages, usage, GL_STATIC_DRAW);
}

// ---- Shader storage buffers by name

void RendererOpenGL::set_shader_storage_buffer_usage_override(BUFFER_OBJECT_USAGE usage) {
    // Shares its slot with set_gpu_buffer_usage_override, so it also steers later gpu_buffer_alloc
    // calls for shader storage buffers. BUFFER_USAGE_NONE lifts the override. Existing buffers
    // keep their usage.
    buffer_usage_overrides_[GPU_BUFFER_SHADER_STORAGE] = usage;
}

// Returns a bare OpenGL name that the caller must release with shader_storage_buffer_kill, or 0 on
// a negative size or missing functions. Null data reserves the size with undefined contents. The
// size is used exactly as given, without the padding that gpu_buffer_alloc adds.
u32 RendererOpenGL::shader_storage_buffer_create(i64 size, BUFFER_OBJECT_USAGE usage, const void* data) {
    if (size < 0 || !gl_.ready(gl_.glGenBuffers, gl_.glBindBuffer, gl_.glBufferData)) return 0;
    const BUFFER_OBJECT_USAGE chosen = buffer_usage_overrides_[GPU_BUFFER_SHADER_STORAGE];
    GLuint buffer = 0;
    gl_.glGenBuffers(1, &buffer);
    gl_.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    gl_.glBufferData(GL_SHADER_STORAGE_BUFFER, size, data,
                     gl_buffer_usage(chosen != BUFFER_USAGE_NONE ? chosen : usage));
    // Leaves no buffer on the target, so whatever was bound there before the call has to be bound
    // again.
    gl_.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return buffer;
}

// Returning true means only that the deletion was passed to OpenGL, which silently ignores names
// that it doesn't know.
bool RendererOpenGL::shader_storage_buffer_kill(u32 buffer) {
    if (buffer == 0 || !gl_.ready(gl_.glDeleteBuffers)) return false;
    gl_.glDeleteBuffers(1, &buffer);
    return true;
}

// The buffer stays bound on return, because shader_storage_buffer_unmap takes no name and works on
// whatever the target holds. Binding another buffer in between would make the unmap hit the wrong
// one.
void* RendererOpenGL::shader_storage_buffer_map(u32 buffer) {
    if (buffer == 0 || !gl_.ready(gl_.glBindBuffer, gl_.glMapBuffer)) return nullptr;
    gl_.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    return gl_.glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_READ_WRITE);
}

// The mapping is for writing only, and it discards the whole buffer rather than just the range.
// With offset 64 and length 16, the bytes before 64 and from 80 on become undefined too. As with
// the full map, the buffer stays bound for the unmap.
void* RendererOpenGL::shader_storage_buffer_map_range(u32 buffer, i64 offset, i64 length) {
    if (buffer == 0 || !gl_.ready(gl_.glBindBuffer, gl_.glMapBufferRange)) return nullptr;
    gl_.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    return gl_.glMapBufferRange(GL_SHADER_STORAGE_BUFFER, offset, length,
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

// False also covers the case where OpenGL reports that the contents were lost while mapped, after
// which the data has to be written again.
bool RendererOpenGL::shader_storage_buffer_unmap() {
    return gl_.ready(gl_.glUnmapBuffer) && gl_.glUnmapBuffer(GL_SHADER_STORAGE_BUFFER) == GL_TRUE;
}

// Passing 0 clears the target.
void RendererOpenGL::shader_storage_buffer_bind(u32 buffer) {
    if (gl_.ready(gl_.glBindBuffer)) gl_.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
}

// Also replaces the buffer on the general shader storage target, as glBindBufferBase sets both the
// indexed and the general binding.
void RendererOpenGL::shader_storage_buffer_bind_base(u32 buffer, u32 binding_index) {
    if (gl_.ready(gl_.glBindBufferBase))
        gl_.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding_index, buffer);
}

// ---- Memory barriers

void RendererOpenGL::memory_barrier(u32 flags) {
    // The library's flags are numbered without a gap while OpenGL skips 0x10, so they can't be
    // passed straight through from that bit on. Flags 0x11 select entries 0 and 4, which give 0x1
    // and 0x20, together 0x21.
    GLbitfield bits = 0;
    // Tested first because OpenGL's "all" is a value of its own, covering more than the OR of the
    // table's entries.
    if (flags == MEMORY_BARRIER_ALL) {
        bits = GL_ALL_BARRIER_BITS;
    } else {
        // Bit n of the flags selects entry n. Bits above the last entry are dropped silently.
        for (size_t flag = 0; flag < std::size(barrier_bits); ++flag) {
            if (flags & (1U << flag)) bits |= barrier_bits[flag].bits;
        }
    }
    memory_barrier_gl(bits);
}

// Takes OpenGL's own bits, not library flags. The two numberings differ from 0x10 upwards, so
// mixing them up would order the wrong kind of access.
void RendererOpenGL::memory_barrier_gl(u32 gl_bits) {
    if (gl_.ready(gl_.glMemoryBarrier)) gl_.glMemoryBarrier(gl_bits);
}

// The result is in OpenGL's numbering and therefore belongs in memory_barrier_gl, not in
// memory_barrier.
u32 RendererOpenGL::get_memory_barrier_bits(const char* names) const {
    return bits_named_in(barrier_bits, names);
}

// ---- Buffers with a record

bool RendererOpenGL::gpu_buffer_alloc(GpuBufferData* buffer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage,
                                      i64 size, const void* data) {
    if (!buffer) return false;
    // A second call succeeds without touching the buffer, even if type, size or data differ. To
    // change any of these, the buffer must go through gpu_buffer_free first.
    if (buffer->is_allocated()) return true;
    const GLenum target = look_up(buffer_targets, type, 0);
    // The upper limit exists because the record keeps the size in 32 bits. A size of 0 is allowed.
    if (target == 0 || size < 0 || size > i64{UINT32_MAX} ||
        !gl_.ready(gl_.glGenBuffers, gl_.glBindBuffer, gl_.glBufferData))
        return false;

    GLuint name = 0;
    gl_.glGenBuffers(1, &name);
    gl_.glBindBuffer(target, name);
    buffer->buffer_id = name;
    buffer->renderer_id = get_id();
    buffer->type = type;
    // The record keeps the usage that was asked for, even when an override decides the one given
    // to OpenGL below.
    buffer->usage = usage;

    // Ranges of these buffers start at multiples of the alignment, so none may be smaller. The caller's
    // data covers only the size asked for, and the rest is zeros.
    i64 allocated = size;
    // The alignment is a minimum, not a rounding step. With an alignment of 256, a size of 100
    // becomes 256, while a size of 300 stays 300.
    if (const GLenum alignment_name = offset_alignment_name(type)) {
        buffer->offset_alignment = static_cast<u32>(std::max(get_gl_integer(alignment_name), 0));
        allocated = std::max<i64>(size, buffer->offset_alignment);
    }
    buffer->size = static_cast<u32>(allocated);
    std::vector<u8> padded;
    // Without this copy OpenGL would read past the end of the caller's data: for 100 bytes grown
    // to 256 it would read 156 too many. Null data needs no copy, since OpenGL then reads nothing.
    // The vector must live until the upload below, as data now points into it.
    if (data && allocated > size) {
        padded.resize(static_cast<size_t>(allocated));
        std::memcpy(padded.data(), data, static_cast<size_t>(size));
        data = padded.data();
    }

    // Where the driver has no glBufferStorage, the request quietly falls back to ordinary mutable
    // storage, and the record's storage switches have no effect.
    if (buffer->immutable_storage && gl_.glBufferStorage) {
        gl_.glBufferStorage(target, allocated, data, storage_flags(*buffer));
    } else {
        // The type indexes the overrides directly; it has already passed the target lookup above.
        // Usage hints apply only to mutable storage.
        const BUFFER_OBJECT_USAGE chosen = buffer_usage_overrides_[static_cast<size_t>(type)];
        gl_.glBufferData(target, allocated, data,
                         gl_buffer_usage(chosen != BUFFER_USAGE_NONE ? chosen : usage));
    }
    gl_.glBindBuffer(target, 0);
    return true;
}

// Clears the name and the mapping, because deleting a mapped buffer ends its mapping and pointers
// from gpu_buffer_map become invalid. The other fields, such as the type and the storage switches,
// remain for another gpu_buffer_alloc.
bool RendererOpenGL::gpu_buffer_free(GpuBufferData* buffer) {
    if (!is_allocated(buffer) || !gl_.ready(gl_.glDeleteBuffers)) return false;
    gl_.glDeleteBuffers(1, &buffer->buffer_id);
    buffer->buffer_id = 0;
    buffer->mapped = nullptr;
    buffer->mapped_size = 0;
    return true;
}

// Without bytes to copy, OpenGL would be handed a null pointer to read or write through.
bool RendererOpenGL::gpu_buffer_sub_data_write(GpuBufferData* buffer, i64 offset, i64 size, const void* src) {
    // Works on whatever the target holds, so gpu_buffer_bind must come first: gpu_buffer_alloc
    // leaves the target empty. For immutable storage OpenGL also demands the dynamic_storage
    // switch.
    if (!is_allocated(buffer) || !src || !gl_.ready(gl_.glBufferSubData)) return false;
    gl_.glBufferSubData(target_of(*buffer), offset, size, src);
    return true;
}

// Needs the buffer bound beforehand, like the write. True says that the request was issued; a
// range outside the buffer shows up only as an OpenGL error.
bool RendererOpenGL::gpu_buffer_sub_data_read(GpuBufferData* buffer, i64 offset, i64 size, void* dst) {
    if (!is_allocated(buffer) || !dst || !gl_.ready(gl_.glGetBufferSubData)) return false;
    gl_.glGetBufferSubData(target_of(*buffer), offset, size, dst);
    return true;
}

bool RendererOpenGL::gpu_buffer_copy(GpuBufferData* src, GpuBufferData* dst, i64 read_offset,
                                     i64 write_offset, i64 size) {
    if (!is_allocated(src) || !is_allocated(dst) || !gl_.ready(gl_.glBindBuffer, gl_.glCopyBufferSubData))
        return false;
    // The copy targets exist so that no binding matters: two buffers of one type would otherwise share one
    // target, and OpenGL would copy that buffer onto itself.
    GLint bound_read = 0, bound_write = 0;
    // The earlier bindings are saved here and put back after the copy, so callers see no change of
    // state.
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &bound_read);
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &bound_write);
    gl_.glBindBuffer(GL_COPY_READ_BUFFER, src->buffer_id);
    gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, dst->buffer_id);
    gl_.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, read_offset, write_offset, size);
    gl_.glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(bound_read));
    gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, static_cast<GLuint>(bound_write));
    return true;
}

// Applies to later allocations of this type with mutable storage; BUFFER_USAGE_NONE restores the
// caller's choice. A type without a slot is refused.
bool RendererOpenGL::set_gpu_buffer_usage_override(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage) {
    const auto slot = static_cast<size_t>(type);
    if (slot >= buffer_usage_overrides_.size()) return false;
    buffer_usage_overrides_[slot] = usage;
    return true;
}

// BUFFER_USAGE_NONE stands both for "no override" and for a type without a slot.
BUFFER_OBJECT_USAGE RendererOpenGL::get_gpu_buffer_usage_override(GPU_BUFFER_TYPE type) const {
    const auto slot = static_cast<size_t>(type);
    return slot < buffer_usage_overrides_.size() ? buffer_usage_overrides_[slot] : BUFFER_USAGE_NONE;
}

void RendererOpenGL::gpu_buffer_bind(GpuBufferData* buffer) {
    if (!is_allocated(buffer) || !gl_.ready(gl_.glBindBuffer)) return;
    gl_.glBindBuffer(target_of(*buffer), buffer->buffer_id);
    // The flag records only what was done through this record. Binding another buffer of the same
    // type replaces this one in OpenGL without clearing the flag here.
    buffer->bound = true;
}

// Empties the whole target for the buffer's type, even if a different buffer of that type is bound
// there.
void RendererOpenGL::gpu_buffer_unbind(GpuBufferData* buffer) {
    if (!buffer) return;
    buffer->bound = false;
    if (gl_.ready(gl_.glBindBuffer)) gl_.glBindBuffer(target_of(*buffer), 0);
}

// Binds the buffer itself and leaves it bound, which gpu_buffer_unmap relies on. Access is
// compared as a whole string, and null or any other text means write only.
void* RendererOpenGL::gpu_buffer_map(GpuBufferData* buffer, const char* access) {
    if (!is_allocated(buffer) || !gl_.ready(gl_.glMapBuffer)) return nullptr;
    gpu_buffer_bind(buffer);
    GLenum mode = GL_WRITE_ONLY;
    if (access && std::strcmp(access, "GL_READ_WRITE") == 0) mode = GL_READ_WRITE;
    if (access && std::strcmp(access, "GL_READ_ONLY") == 0) mode = GL_READ_ONLY;
    buffer->mapped = gl_.glMapBuffer(target_of(*buffer), mode);
    buffer->mapped_size = buffer->mapped ? buffer->size : 0;
    return buffer->mapped;
}

// Unlike gpu_buffer_map, this doesn't bind, so the caller must call gpu_buffer_bind first. The
// access text may name several map bits, as described at bits_named_in, and OpenGL refuses a
// mapping with neither read nor write.
void* RendererOpenGL::gpu_buffer_map_range(GpuBufferData* buffer, i64 offset, i64 length,
                                           const char* access_bits) {
    if (!is_allocated(buffer) || length < 0 || !gl_.ready(gl_.glMapBufferRange)) return nullptr;
    buffer->mapped =
        gl_.glMapBufferRange(target_of(*buffer), offset, length, bits_named_in(map_bits, access_bits));
    // The recorded size is the length of the range, not of the buffer, and the pointer refers to
    // the byte at offset.
    buffer->mapped_size = buffer->mapped ? static_cast<size_t>(length) : 0;
    return buffer->mapped;
}

void RendererOpenGL::gpu_buffer_flush_mapped_range(GpuBufferData* buffer, i64 offset, i64 length) {
    if (!buffer) return;
    buffer->mapped = nullptr;
    buffer->mapped_size = 0;
    if (gl_.ready(gl_.glFlushMappedBufferRange))
        gl_.glFlushMappedBufferRange(target_of(*buffer), offset, length);
}

// Unmaps what the target holds, so the buffer must still be bound. The record's pointer is dropped
// in any case and must not be used afterwards.
void RendererOpenGL::gpu_buffer_unmap(GpuBufferData* buffer) {
    if (!buffer) return;
    buffer->mapped = nullptr;
    buffer->mapped_size = 0;
    if (gl_.ready(gl_.glUnmapBuffer)) gl_.glUnmapBuffer(target_of(*buffer));
}

void RendererOpenGL::gpu_buffer_bind_base(GpuBufferData* buffer, u32 index) {
    // GL_INVALID_INDEX is what OpenGL answers when a block name isn't found, so a failed lookup
    // can be passed in and does nothing.
    if (!buffer || index == GL_INVALID_INDEX) return;
    // Stored before the allocation check, so the record keeps the binding point even if the buffer
    // has no storage yet. Nothing is bound later on its own: the call must be repeated after
    // allocating.
    buffer->binding_point = index;
    if (!buffer->is_allocated() || !gl_.ready(gl_.glBindBufferBase)) return;
    gl_.glBindBufferBase(target_of(*buffer), index, buffer->buffer_id);
    buffer->bound = true;
}

void RendererOpenGL::gpu_buffer_bind_range(GpuBufferData* buffer, u32 index, i64 offset, i64 size) {
    if (!buffer || index == GL_INVALID_INDEX) return;
    buffer->binding_point = index;
    if (!buffer->is_allocated() || !gl_.ready(gl_.glBindBufferRange)) return;
    // OpenGL requires the offset to be a multiple of the alignment for this target, which
    // gpu_buffer_alloc keeps in offset_alignment. With an alignment of 256, ranges may start at 0,
    // 256 or 512, but not at 100.
    gl_.glBindBufferRange(target_of(*buffer), index, buffer->buffer_id, offset, size);
    buffer->bound = true;
}

// Resolves the block's name and leaves the rest to the version that takes an index. A name that
// the program doesn't have allocates nothing.
bool RendererOpenGL::gpu_buffer_alloc_uniform_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                     GpuProgramData* program, const char* block_name,
                                                     const void* src) {
    if (!buffer || !program || !block_name) return false;
    const u32 block = gpu_program_get_uniform_block_index(program, block_name);
    return block != GL_INVALID_INDEX &&
           gpu_buffer_alloc_uniform_buffer_v2(buffer, usage, program, block, src);
}

// The size comes from the program's block, not from the caller, so a non-null src must hold at
// least that many bytes.
bool RendererOpenGL::gpu_buffer_alloc_uniform_buffer_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                        GpuProgramData* program, u32 block_index,
                                                        const void* src) {
    if (!buffer || !program || block_index == GL_INVALID_INDEX) return false;
    const int size = gpu_program_get_uniform_block_size(program, nullptr, block_index);
    // A block the program lacks has no size, and the data could not be meant for it.
    if (size <= 0) return false;
    buffer->uniform_block_index = block_index;
    return gpu_buffer_alloc(buffer, GPU_BUFFER_UNIFORM, usage, size, src);
}

// Storage blocks may end in an array of open length, so here the caller states the size instead of
// having it read from a program.
bool RendererOpenGL::gpu_buffer_alloc_shader_storage_buffer(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                                            i64 size, const void* src) {
    return buffer && gpu_buffer_alloc(buffer, GPU_BUFFER_SHADER_STORAGE, usage, size, src);
}

// Counters are 4 bytes each, so index 3 writes bytes 12 to 15. The index is widened before the
// multiplication, which keeps large values from overflowing an int. The buffer must be bound, as
// for any write through gpu_buffer_sub_data_write.
bool RendererOpenGL::gpu_buffer_atomic_counter_set_value(GpuBufferData* buffer, int index, u32 value) {
    return index >= 0 && gpu_buffer_sub_data_write(buffer, i64{index} * 4, 4, &value);
}

// Reads from the same offsets as the setter and also needs the buffer bound. Reading back can make
// the CPU wait until the GPU has finished with the buffer.
bool RendererOpenGL::gpu_buffer_atomic_counter_get_value(GpuBufferData* buffer, int index, u32* value) {
    return index >= 0 && value && gpu_buffer_sub_data_read(buffer, i64{index} * 4, 4, value);
}

} // namespace omrin
