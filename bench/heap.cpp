// The program's own malloc family, which hands each call to glibc and counts the bytes of the blocks. The
// library, the driver and the C++ runtime all allocate through it.
#include "heap.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace omrin::bench {
namespace {

// Signed: a block that a library took before this program's functions were in place may come back here.
std::atomic<std::int64_t> in_use{0};
std::atomic<std::int64_t> peak{0};

void* counted(void* block) {
    if (!block) return block;
    const std::int64_t now = in_use += std::int64_t(malloc_usable_size(block));
    for (std::int64_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block;
}

void uncount(void* block) {
    if (block) in_use -= std::int64_t(malloc_usable_size(block));
}

} // namespace

std::size_t heap_in_use() {
    return std::size_t(std::max<std::int64_t>(in_use, 0));
}

std::size_t heap_peak_restart() {
    return std::size_t(std::max<std::int64_t>(peak.exchange(in_use), 0));
}

} // namespace omrin::bench

using omrin::bench::counted;
using omrin::bench::uncount;

extern "C" {

[[gnu::visibility("default")]] void* malloc(std::size_t size) {
    return counted(__libc_malloc(size));
}

[[gnu::visibility("default")]] void* calloc(std::size_t count, std::size_t size) {
    return counted(__libc_calloc(count, size));
}

[[gnu::visibility("default")]] void* realloc(void* block, std::size_t size) {
    uncount(block);
    void* moved = __libc_realloc(block, size);
    // A failed realloc leaves the old block in place.
    if (!moved && size != 0 && block) return counted(block);
    return counted(moved);
}

[[gnu::visibility("default")]] void free(void* block) {
    uncount(block);
    __libc_free(block);
}

[[gnu::visibility("default")]] void* memalign(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}

[[gnu::visibility("default")]] void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}

[[gnu::visibility("default")]] int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* made = counted(__libc_memalign(alignment, size));
    if (!made) return ENOMEM;
    *block = made;
    return 0;
}
}
