/*
 * Hands out arrays that start on a chosen power-of-two boundary, by asking malloc for spare bytes
 * and moving the start forward. Each array has two pointers, the elements to use and the raw block
 * to free. The caller must keep raw for the matching AlignedDelete_ call.
 */
#include <omrin/core/aligned.h>

#include "core/aligned_array.h"
#include "core/checked.h"

#include <algorithm>

namespace omrin {

void* allocate_aligned(size_t count, size_t element_size, int alignment, unsigned char** raw) {
    if (raw) *raw = nullptr;
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16, so
    // 24 is refused.
    if (alignment <= 0 || (alignment & (alignment - 1)) != 0) return nullptr;

    const auto boundary = static_cast<size_t>(alignment);
    const std::optional<size_t> size = checked_multiply(count, element_size);
    // For 36 bytes on a boundary of 16 this gives 51: the start moves by at most 15, which leaves
    // the 36.
    const std::optional<size_t> padded_size = size ? checked_add(*size, boundary - 1) : std::nullopt;
    if (!padded_size) return nullptr;

    // malloc(0) may give null, which would look like a failure.
    size_t room = std::max<size_t>(*padded_size, 1);
    void* block = std::malloc(room);
    if (!block) return nullptr;
    // Kept before std::align moves block, because free needs malloc's own address.
    if (raw) *raw = static_cast<unsigned char*>(block);
    return std::align(boundary, *size, block, room);
}

u32* AlignedNew_u32(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<u32>(count, alignment, raw);
}

vec2* AlignedNew_vec2(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<vec2>(count, alignment, raw);
}

vec3* AlignedNew_vec3(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<vec3>(count, alignment, raw);
}

vec4* AlignedNew_vec4(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<vec4>(count, alignment, raw);
}

// The count goes unused, as the elements have no destructor to run.
void AlignedDelete_u32(u32** elements, size_t /*count*/, unsigned char** raw) {
    aligned_delete(elements, raw);
}

void AlignedDelete_vec2(vec2** elements, size_t /*count*/, unsigned char** raw) {
    aligned_delete(elements, raw);
}

void AlignedDelete_vec3(vec3** elements, size_t /*count*/, unsigned char** raw) {
    aligned_delete(elements, raw);
}

void AlignedDelete_vec4(vec4** elements, size_t /*count*/, unsigned char** raw) {
    aligned_delete(elements, raw);
}

} // namespace omrin
