#include <omrin/gpu/gpu_buffer.h>

#include "core/checked.h"

#include <omrin/renderer/renderer.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace omrin {
namespace {

struct StateKeyword {
    const char* text;
    bool GpuBufferData::*flag;
};

constexpr StateKeyword state_keywords[] = {
    {"map_read", &GpuBufferData::map_read},
    {"map_write", &GpuBufferData::map_write},
    {"map_invalidate_range", &GpuBufferData::map_invalidate_range},
    {"map_invalidate_buffer", &GpuBufferData::map_invalidate_buffer},
    {"map_flush_explicit", &GpuBufferData::map_flush_explicit},
    {"map_unsynchronized", &GpuBufferData::map_unsynchronized},
    {"map_persistent", &GpuBufferData::map_persistent},
    {"map_coherent", &GpuBufferData::map_coherent},
    {"immutable_storage", &GpuBufferData::immutable_storage},
    {"dynamic_storage", &GpuBufferData::dynamic_storage},
    {"client_storage", &GpuBufferData::client_storage},
};

constexpr size_t matrix_bytes = 16 * sizeof(float);
static_assert(sizeof(mat4) == matrix_bytes && sizeof(vec4) == 4 * sizeof(float));

/// The renderer's offsets are signed. One too large for that stays too large for any buffer.
i64 to_signed(u64 bytes) {
    return static_cast<i64>(std::min<u64>(bytes, std::numeric_limits<i64>::max()));
}

/// Null unless that range is mapped.
u8* mapped_range(const GpuBufferData& buffer, u64 offset, size_t size) {
    if (!buffer.mapped || !fits_range(offset, size, buffer.mapped_size)) return nullptr;
    return static_cast<u8*>(buffer.mapped) + offset;
}

bool write_bytes(const GpuBufferData& buffer, u64 offset, const void* source, size_t size) {
    u8* target = mapped_range(buffer, offset, size);
    if (!target || !source) return false;
    std::memmove(target, source, size);
    return true;
}

bool read_bytes(const GpuBufferData& buffer, u64 offset, void* target, size_t size) {
    const u8* source = mapped_range(buffer, offset, size);
    if (!source || !target) return false;
    std::memmove(target, source, size);
    return true;
}

template <typename Value, size_t Count>
bool write_values(const GpuBufferData& buffer, u64 offset, const Value (&values)[Count]) {
    return write_bytes(buffer, offset, values, sizeof values);
}

/// Reads consecutive values, skipping the null results.
template <typename Value, size_t Count>
bool read_values(const GpuBufferData& buffer, u64 offset, Value* const (&results)[Count]) {
    Value values[Count];
    if (!read_bytes(buffer, offset, values, sizeof values)) return false;
    for (size_t i = 0; i < Count; ++i) {
        if (results[i]) *results[i] = values[i];
    }
    return true;
}

} // namespace

GpuBuffer::GpuBuffer() : data_(std::make_unique<GpuBufferData>()) {
    set_type(NODE_TYPE_GPU_BUFFER);
}

GpuBuffer::~GpuBuffer() = default;

bool GpuBuffer::_cleanup(Renderer* renderer) {
    free(renderer);
    return true;
}

int GpuBuffer::get_renderer_id() const {
    return data_->renderer_id;
}

bool GpuBuffer::set_state(const char* keywords, bool value) {
    if (!keywords) return false;
    for (const StateKeyword& keyword : state_keywords) {
        if (std::strstr(keywords, keyword.text)) (*data_).*keyword.flag = value;
    }
    return true;
}

// ---- Operations of the renderer

int GpuBuffer::alloc(Renderer* renderer, GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage, u32 size,
                     const void* data) {
    return renderer && renderer->gpu_buffer_alloc(data_.get(), type, usage, size, data) ? 1 : 0;
}

int GpuBuffer::alloc_uniform_buffer(Renderer* renderer, BUFFER_OBJECT_USAGE usage, GpuProgramData* program,
                                    const char* block_name, const void* data) {
    if (!renderer) return 0;
    return renderer->gpu_buffer_alloc_uniform_buffer(data_.get(), usage, program, block_name, data) ? 1 : 0;
}

int GpuBuffer::alloc_uniform_buffer_v2(Renderer* renderer, BUFFER_OBJECT_USAGE usage, GpuProgramData* program,
                                       u32 block_index, const void* data) {
    if (!renderer) return 0;
    return renderer->gpu_buffer_alloc_uniform_buffer_v2(data_.get(), usage, program, block_index, data) ? 1
                                                                                                        : 0;
}

bool GpuBuffer::free(Renderer* renderer) {
    return !renderer || renderer->gpu_buffer_free(data_.get());
}

void GpuBuffer::bind(Renderer* renderer) {
    if (renderer) renderer->gpu_buffer_bind(data_.get());
}

void GpuBuffer::unbind(Renderer* renderer) {
    if (renderer) renderer->gpu_buffer_unbind(data_.get());
}

void GpuBuffer::bind_base(Renderer* renderer, u32 index) {
    if (renderer) renderer->gpu_buffer_bind_base(data_.get(), index);
}

void GpuBuffer::bind_range(Renderer* renderer, u32 index, int offset, u32 size) {
    if (renderer) renderer->gpu_buffer_bind_range(data_.get(), index, offset, size);
}

bool GpuBuffer::sub_data_write(Renderer* renderer, u64 offset, u64 size, const void* source) {
    return renderer &&
           renderer->gpu_buffer_sub_data_write(data_.get(), to_signed(offset), to_signed(size), source);
}

bool GpuBuffer::sub_data_read(Renderer* renderer, u64 offset, u64 size, void* target) {
    return renderer &&
           renderer->gpu_buffer_sub_data_read(data_.get(), to_signed(offset), to_signed(size), target);
}

bool GpuBuffer::atomic_counter_set_value(Renderer* renderer, u64 index, u32 value) {
    return renderer && index <= INT_MAX &&
           renderer->gpu_buffer_atomic_counter_set_value(data_.get(), static_cast<int>(index), value);
}

bool GpuBuffer::atomic_counter_get_value(Renderer* renderer, u64 index, u32* value) {
    return renderer && value && index <= INT_MAX &&
           renderer->gpu_buffer_atomic_counter_get_value(data_.get(), static_cast<int>(index), value);
}

bool GpuBuffer::copy(Renderer* renderer, GpuBuffer* target, u64 read_offset, u64 write_offset, u64 size) {
    return renderer && target &&
           renderer->gpu_buffer_copy(data_.get(), target->get_data(), to_signed(read_offset),
                                     to_signed(write_offset), to_signed(size));
}

void* GpuBuffer::map(Renderer* renderer, const char* access) {
    return renderer ? renderer->gpu_buffer_map(data_.get(), access) : nullptr;
}

void* GpuBuffer::map_range(Renderer* renderer, u64 offset, u64 length, const char* access_bits) {
    if (!renderer) return nullptr;
    return renderer->gpu_buffer_map_range(data_.get(), to_signed(offset), to_signed(length), access_bits);
}

void GpuBuffer::unmap(Renderer* renderer) {
    if (renderer) renderer->gpu_buffer_unmap(data_.get());
}

// ---- Values in mapped memory

bool GpuBuffer::set_value_1ui(Renderer* /*renderer*/, u64 offset, u32 value) {
    return write_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::set_value_ui64(Renderer* /*renderer*/, u64 offset, u64 value) {
    return write_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::set_value_1f(Renderer* /*renderer*/, u64 offset, float x) {
    return write_values(*data_, offset, {x});
}

bool GpuBuffer::set_value_2f(Renderer* /*renderer*/, u64 offset, float x, float y) {
    return write_values(*data_, offset, {x, y});
}

bool GpuBuffer::set_value_3f(Renderer* /*renderer*/, u64 offset, float x, float y, float z) {
    return write_values(*data_, offset, {x, y, z});
}

bool GpuBuffer::set_value_4f(Renderer* /*renderer*/, u64 offset, float x, float y, float z, float w) {
    return write_values(*data_, offset, {x, y, z, w});
}

bool GpuBuffer::set_value_vec4(Renderer* /*renderer*/, u64 offset, const vec4& value) {
    return write_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::set_value_mat4(Renderer* /*renderer*/, u64 offset, const mat4& value) {
    return write_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::set_value_4x4f(Renderer* /*renderer*/, u64 offset, const float* matrix) {
    return write_bytes(*data_, offset, matrix, matrix_bytes);
}

bool GpuBuffer::get_value_1ui(Renderer* /*renderer*/, u64 offset, u32* value) const {
    return read_bytes(*data_, offset, value, sizeof *value);
}

bool GpuBuffer::get_value_ui64(Renderer* /*renderer*/, u64 offset, u64* value) const {
    return read_values(*data_, offset, {value});
}

bool GpuBuffer::get_value_1f(Renderer* /*renderer*/, u64 offset, float* x) const {
    return read_values(*data_, offset, {x});
}

bool GpuBuffer::get_value_2f(Renderer* /*renderer*/, u64 offset, float* x, float* y) const {
    return read_values(*data_, offset, {x, y});
}

bool GpuBuffer::get_value_3f(Renderer* /*renderer*/, u64 offset, float* x, float* y, float* z) const {
    return read_values(*data_, offset, {x, y, z});
}

bool GpuBuffer::get_value_4f(Renderer* /*renderer*/, u64 offset, float* x, float* y, float* z,
                             float* w) const {
    return read_values(*data_, offset, {x, y, z, w});
}

bool GpuBuffer::get_value_vec4(Renderer* /*renderer*/, u64 offset, vec4& value) const {
    return read_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::get_value_mat4(Renderer* /*renderer*/, u64 offset, mat4& value) const {
    return read_bytes(*data_, offset, &value, sizeof value);
}

bool GpuBuffer::get_value_4x4f(Renderer* /*renderer*/, u64 offset, float* matrix) const {
    return read_bytes(*data_, offset, matrix, matrix_bytes);
}

} // namespace omrin
