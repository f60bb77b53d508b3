// The aligned vertex arrays and the attribute array that every geometry store is made of.
#include <omrin/scene/geometry/vertex.h>
#include <omrin/scene/geometry/vertex_attrib_array.h>

#include "core/aligned_array.h"
#include "core/checked.h"

#include <algorithm>
#include <cstdlib>

namespace omrin {

// The release needs raw as well as the array, so the caller keeps both and passes them to the
// matching AlignedDelete function.
Vertex* AlignedNew_Vertex(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<Vertex>(count, alignment, raw);
}

Vertex_64* AlignedNew_Vertex_64(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<Vertex_64>(count, alignment, raw);
}

Vertex_32* AlignedNew_Vertex_32(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<Vertex_32>(count, alignment, raw);
}

Vertex_PhysXCloth* AlignedNew_Vertex_PhysXCloth(size_t count, int alignment, unsigned char** raw) {
    return aligned_new<Vertex_PhysXCloth>(count, alignment, raw);
}

// The count plays no part in the release.
void AlignedDelete_Vertex(Vertex** array, size_t /*count*/, unsigned char** raw) {
    aligned_delete(array, raw);
}

void AlignedDelete_Vertex_64(Vertex_64** array, size_t /*count*/, unsigned char** raw) {
    aligned_delete(array, raw);
}

void AlignedDelete_Vertex_32(Vertex_32** array, size_t /*count*/, unsigned char** raw) {
    aligned_delete(array, raw);
}

void AlignedDelete_Vertex_PhysXCloth(Vertex_PhysXCloth** array, size_t /*count*/, unsigned char** raw) {
    aligned_delete(array, raw);
}

// *raw records which kind of block was made: it stays null for plain malloc memory, and
// vertex_array_free() goes by that.
void* detail::vertex_array_allocate(size_t count, size_t element_size, int alignment, unsigned char** raw) {
    *raw = nullptr;
    if (alignment > 0) return allocate_aligned(count, element_size, alignment, raw);
    // A product that overflows ends in null instead of a block too small for count elements.
    const std::optional<size_t> size = checked_multiply(count, element_size);
    // malloc(0) may give null, which would look like a failure.
    return size ? std::malloc(std::max<size_t>(*size, 1)) : nullptr;
}

// An aligned array may begin some way into its block, and free() accepts just the start of the
// block, so raw wins when it is set. With both null nothing happens.
void detail::vertex_array_free(void* elements, unsigned char* raw) {
    std::free(raw ? static_cast<void*>(raw) : elements);
}

} // namespace omrin
