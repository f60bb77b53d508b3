// The aligned vertex arrays and the attribute array that every geometry store is made of.
#include <omrin/scene/geometry/vertex.h>
#include <omrin/scene/geometry/vertex_attrib_array.h>

#include "core/aligned_array.h"
#include "core/checked.h"

#include <cstring>
#include <new>

namespace omrin {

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

template <typename Element>
bool BasicVertexAttribArray<Element>::allocate(size_t count, int alignment) {
    reset();
    if (count == 0) return true;
    if (alignment > 0) {
        data_ = aligned_new<Element>(count, alignment, &raw_);
    } else if (checked_multiply(count, sizeof(Element))) {
        data_ = new (std::nothrow) Element[count]();
    }
    if (!data_) {
        raw_ = nullptr;
        return false;
    }
    count_ = count;
    return true;
}

template <typename Element>
void BasicVertexAttribArray<Element>::reset() {
    if (raw_)
        aligned_delete(&data_, &raw_);
    else
        delete[] data_;
    data_ = nullptr;
    count_ = 0;
    update_needed_ = false;
}

template <typename Element>
bool BasicVertexAttribArray<Element>::write(const Element* source, size_t start, size_t count) {
    if (!source || !fits_range(start, count, count_)) return false;
    if (count > 0) std::memcpy(data_ + start, source, count * sizeof(Element));
    update_needed_ = true;
    return true;
}

template class BasicVertexAttribArray<float>;
template class BasicVertexAttribArray<vec2>;
template class BasicVertexAttribArray<vec3>;
template class BasicVertexAttribArray<vec4>;
template class BasicVertexAttribArray<Vertex>;

} // namespace omrin
