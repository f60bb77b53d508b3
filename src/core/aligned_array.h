// The one implementation behind every AlignedNew_ and AlignedDelete_ function.
#pragma once

#include <omrin/core/base.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace omrin {

/// Uninitialised room for the elements. It and `*raw` are null on failure.
void* allocate_aligned(size_t count, size_t element_size, int alignment, unsigned char** raw);

template <typename Element>
Element* aligned_new(size_t count, int alignment, unsigned char** raw) {
    static_assert(std::is_trivially_destructible_v<Element>, "aligned_delete runs no destructor");
    auto* elements = static_cast<Element*>(allocate_aligned(count, sizeof(Element), alignment, raw));
    if (elements) std::uninitialized_value_construct_n(elements, count);
    return elements;
}

template <typename Element>
void aligned_delete(Element** elements, unsigned char** raw) {
    if (elements) *elements = nullptr;
    if (!raw) return;
    std::free(*raw);
    *raw = nullptr;
}

} // namespace omrin
