/// \file
/// A buffer in GPU memory: vertices, indices, uniforms, storage or counters.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/vector.h>
#include <omrin/gpu/gpu_buffer_data.h>
#include <omrin/gpu/resource.h>
#include <omrin/renderer/types.h>

#include <memory>

namespace omrin {

class GpuProgramData;
class Renderer;

/// One GPU buffer of any type. Offsets and sizes are in bytes; a range outside the buffer is refused.
///
/// Given a null renderer an operation does nothing and reports failure, unless it says otherwise.
class OMRIN_API GpuBuffer : public Resource {
public:
    GpuBuffer();
    ~GpuBuffer() override;

    /// Sets the flag of each keyword found anywhere in the text; false for a null text.
    ///
    /// With "immutable_storage" the next allocation is immutable and allows what "dynamic_storage" (on by
    /// default), "client_storage", "map_read", "map_write" (on by default), "map_persistent" and
    /// "map_coherent" say. "map_invalidate_range", "map_invalidate_buffer", "map_flush_explicit" and
    /// "map_unsynchronized" are kept for renderer plug-ins: OpenGL takes those from map_range's own text.
    bool set_state(const char* keywords, bool value);

    /// \name Allocation
    /// 1 on success, else 0. `data` may be null. A buffer that is already allocated stays as it is, which
    /// counts as success. Uniform, storage and texture buffers get at least the GPU's offset alignment. The
    /// uniform forms take the size from a block of a linked program, and `data` must hold that much.
    ///@{
    int alloc(Renderer* renderer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage, u32 size,
              const void* data);
    int alloc_uniform_buffer(Renderer* renderer, BUFFER_OBJECT_USAGE usage, GpuProgramData* program,
                             const char* block_name, const void* data);
    int alloc_uniform_buffer_v2(Renderer* renderer, BUFFER_OBJECT_USAGE usage, GpuProgramData* program,
                                u32 block_index, const void* data);
    ///@}

    /// Deletes the GPU buffer; false when there is none. Without a renderer it does nothing and returns true.
    bool free(Renderer* renderer);

    /// \name Binding
    /// To the target of the buffer's type. The base and range forms also bind it to a numbered binding point.
    ///@{
    void bind(Renderer* renderer);
    void unbind(Renderer* renderer);
    void bind_base(Renderer* renderer, u32 index);
    void bind_range(Renderer* renderer, u32 index, int offset, u32 size);
    ///@}

    /// \name Reading and writing
    /// Bind the buffer first: these act on the buffer that is bound to its target. Counters are 32 bits each.
    /// False, with nothing sent, for a null source or target.
    ///@{
    bool sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* source);
    bool sub_data_read(Renderer* renderer, u64 offset, u64 size, void* target);
    bool atomic_counter_set_value(Renderer* renderer, u64 index, u32 value);
    bool atomic_counter_get_value(Renderer* renderer, u64 index, u32* value);
    ///@}

    /// Copies on the GPU, whatever is bound. Within one buffer the two ranges must not overlap.
    bool copy(Renderer* renderer, GpuBuffer* target, u64 read_offset, u64 write_offset, u64 size);

    /// Binds the buffer and maps all of it. `access` is "GL_READ_WRITE" or "GL_READ_ONLY"; anything else maps
    /// for writing only. Null on failure.
    void* map(Renderer* renderer, const char* access);

    /// Maps a range of the buffer, which must be bound. `access_bits` holds names such as "GL_MAP_WRITE_BIT",
    /// with any separator. Null on failure.
    void* map_range(Renderer* renderer, u64 offset, u64 length, const char* access_bits);

    /// The buffer must still be bound.
    void unmap(Renderer* renderer);

    /// \name Values in mapped memory
    /// The offset counts from the start of the mapping and needs no alignment; the renderer is not used.
    /// False when the buffer is not mapped or the value does not fit. The getters skip null results, except
    /// get_value_1ui and get_value_4x4f, which refuse them. Matrices are column-major.
    ///@{
    bool set_value_1ui(Renderer* renderer, u64 offset, u32 value);
    bool set_value_ui64(Renderer* renderer, u64 offset, u64 value);
    bool set_value_1f(Renderer* renderer, u64 offset, float x);
    bool set_value_2f(Renderer* renderer, u64 offset, float x, float y);
    bool set_value_3f(Renderer* renderer, u64 offset, float x, float y, float z);
    bool set_value_4f(Renderer* renderer, u64 offset, float x, float y, float z, float w);
    bool set_value_vec4(Renderer* renderer, u64 offset, const vec4& value);
    bool set_value_mat4(Renderer* renderer, u64 offset, const mat4& value);
    bool set_value_4x4f(Renderer* renderer, u64 offset, const float* matrix);

    bool get_value_1ui(Renderer* renderer, u64 offset, u32* value) const;
    bool get_value_ui64(Renderer* renderer, u64 offset, u64* value) const;
    bool get_value_1f(Renderer* renderer, u64 offset, float* x) const;
    bool get_value_2f(Renderer* renderer, u64 offset, float* x, float* y) const;
    bool get_value_3f(Renderer* renderer, u64 offset, float* x, float* y, float* z) const;
    bool get_value_4f(Renderer* renderer, u64 offset, float* x, float* y, float* z, float* w) const;
    bool get_value_vec4(Renderer* renderer, u64 offset, vec4& value) const;
    bool get_value_mat4(Renderer* renderer, u64 offset, mat4& value) const;
    bool get_value_4x4f(Renderer* renderer, u64 offset, float* matrix) const;
    ///@}

    /// The record that Renderer operations take. Never null; owned by the buffer.
    GpuBufferData* get_data() const { return data_.get(); }

    int get_renderer_id() const override;

protected:
    /// Deletes the GPU buffer when given a renderer.
    bool _cleanup(Renderer* renderer) override;

private:
    std::unique_ptr<GpuBufferData> data_;
};

} // namespace omrin
