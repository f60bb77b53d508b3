/// \file
/// The array that carries one vertex attribute or one instance stream.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>
#include <omrin/scene/geometry/vertex.h>

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace omrin {

/// \cond
namespace detail {
/// `count` elements of `element_size` bytes, at a multiple of `alignment` when it is above 0. `*raw` is the
/// block to hand back, or null when the result is that block itself. Null when memory runs out.
OMRIN_API void* vertex_array_allocate(size_t count, size_t element_size, int alignment, unsigned char** raw);
OMRIN_API void vertex_array_free(void* elements, unsigned char* raw);
} // namespace detail
/// \endcond

/// An array that owns its elements, with the shader location it feeds and a flag that asks for an upload.
/// It exists for `float`, vec2, vec3, vec4 and Vertex elements, and can be moved but not copied.
template <typename Element>
class BasicVertexAttribArray {
public:
    BasicVertexAttribArray() = default;
    explicit BasicVertexAttribArray(int location) : location_(location) {}
    BasicVertexAttribArray(BasicVertexAttribArray&& other) noexcept { swap(other); }
    BasicVertexAttribArray& operator=(BasicVertexAttribArray&& other) noexcept {
        swap(other);
        return *this;
    }
    ~BasicVertexAttribArray() { reset(); }

    /// Replaces the elements with `count` default ones. An `alignment` above 0 is a power of two, in bytes.
    /// False, with the array empty, when memory runs out.
    bool allocate(size_t count, int alignment = 0) {
        reset();
        if (count == 0) return true;
        void* block = detail::vertex_array_allocate(count, sizeof(Element), alignment, &raw_);
        if (!block) return false;
        data_ = static_cast<Element*>(block);
        for (size_t i = 0; i < count; ++i) new (data_ + i) Element();
        count_ = count;
        return true;
    }

    /// Frees the elements and lowers the update flag. The location is kept.
    void reset() {
        if (data_) detail::vertex_array_free(data_, raw_);
        data_ = nullptr;
        raw_ = nullptr;
        count_ = 0;
        update_needed_ = false;
    }

    /// Null while the array is empty.
    Element* data() { return data_; }
    const Element* data() const { return data_; }

    size_t get_num_elements() const { return count_; }

    /// Element `index`, or a default element past the end.
    Element get(size_t index) const { return index < count_ ? data_[index] : Element(); }

    /// Writes one element and raises the update flag. False past the end.
    bool set(size_t index, const Element& value) {
        if (index >= count_) return false;
        data_[index] = value;
        update_needed_ = true;
        return true;
    }

    /// Copies `count` elements to `start` and on, and raises the update flag. False, with nothing written,
    /// for a null source or a range that does not lie inside the array.
    bool write(const Element* source, size_t start, size_t count) {
        if (!source || start > count_ || count > count_ - start) return false;
        if (count > 0) std::memcpy(static_cast<void*>(data_ + start), source, count * sizeof(Element));
        update_needed_ = true;
        return true;
    }

    /// \name Sizes
    /// Bytes of the whole array (the low 32 bits), bytes of one element, and floats in one element.
    ///@{
    int get_size() const { return static_cast<int>(count_ * sizeof(Element)); }
    int get_element_size() const { return sizeof(Element); }
    int get_vector_dim() const { return get_element_size() / 4; }
    ///@}

    /// -1, the default, feeds no shader input.
    int get_attrib_location() const { return location_; }
    void set_attrib_location(int location) { location_ = location; }

    /// Raise the flag after writing through data(). The renderer lowers it when it uploads.
    void update_needed(bool needed) { update_needed_ = needed; }
    bool is_update_needed() const { return update_needed_; }

private:
    static_assert(std::is_trivially_destructible_v<Element>, "reset() runs no destructor");

    void swap(BasicVertexAttribArray& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(raw_, other.raw_);
        std::swap(data_, other.data_);
        std::swap(location_, other.location_);
        std::swap(update_needed_, other.update_needed_);
    }

    size_t count_ = 0;
    unsigned char* raw_ = nullptr;
    Element* data_ = nullptr;
    int location_ = -1;
    bool update_needed_ = false;
};

using VertexAttribArray = BasicVertexAttribArray<vec4>;    ///< Elements start as (0, 0, 0, 1).
using VertexAttribArray_3f = BasicVertexAttribArray<vec3>; ///< Elements start as zero.
using VertexAttribArray_2f = BasicVertexAttribArray<vec2>; ///< Elements start as zero.
using VertexArray = BasicVertexAttribArray<Vertex>;        ///< Whole interleaved records.

} // namespace omrin
