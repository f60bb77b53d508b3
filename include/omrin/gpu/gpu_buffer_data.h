/// \file
/// The state of a GPU buffer that the renderer reads and writes.
#pragma once

#include <omrin/core/base.h>
#include <omrin/renderer/types.h>

#include <vector>

namespace omrin {

/// The renderer's view of one GPU buffer. Destroying it frees no GPU object.
class OMRIN_API GpuBufferData {
public:
    /// Whether the GPU buffer exists.
    bool is_allocated() const { return buffer_id != 0; }

    /// \name Using the buffer as another type for a while
    /// Push, change `type`, bind, pop. A pop without a push does nothing.
    ///@{
    void push_buffer_type() { type_stack_.push_back(type); }
    void pop_buffer_type() {
        if (type_stack_.empty()) return;
        type = type_stack_.back();
        type_stack_.pop_back();
    }
    ///@}

    u32 buffer_id = 0;                                    ///< The GPU buffer; 0 while there is none.
    GPU_BUFFER_TYPE type = GPU_BUFFER_UNIFORM;            ///< Decides where the buffer is bound.
    u32 size = 0;                                         ///< In bytes; at least `offset_alignment`.
    BUFFER_OBJECT_USAGE usage = BUFFER_USAGE_STATIC_READ; ///< As asked for, before any override.
    u32 binding_point = 0xFFFFFFFF;                       ///< The index of the last base or range bind.
    u32 uniform_block_index = 0xFFFFFFFF;                 ///< The block that gave the buffer its size.
    u32 offset_alignment = 0; ///< In bytes, for ranges of uniform, storage and texture buffers.

    /// \name Storage and mapping flags
    /// Set before allocation, through GpuBuffer::set_state.
    ///@{
    bool immutable_storage = false;
    bool dynamic_storage = true;
    bool client_storage = false;
    bool map_read = false;
    bool map_write = true;
    bool map_invalidate_range = false;
    bool map_invalidate_buffer = true;
    bool map_flush_explicit = false;
    bool map_unsynchronized = false;
    bool map_persistent = false;
    bool map_coherent = false;
    ///@}

    bool bound = false;     ///< Set by the bind operations, cleared by unbind.
    i32 renderer_id = 0;    ///< Plug-in id of the renderer that allocated the buffer.
    void* mapped = nullptr; ///< The mapped memory; null while the buffer is not mapped.
    size_t mapped_size = 0; ///< Bytes at `mapped`. A renderer sets the two together.

private:
    std::vector<GPU_BUFFER_TYPE> type_stack_;
};

} // namespace omrin
