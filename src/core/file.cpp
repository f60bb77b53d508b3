/*
 * Reads and writes whole files through stdio, with a handle that closes itself on each way out.
 */
#include "core/file.h"

#include "core/checked.h"
#include "platform/files.h"

namespace omrin {

File open_file(const char* path, const char* mode) {
    return File(path ? std::fopen(path, mode) : nullptr);
}

std::optional<std::vector<u8>> read_file(const char* path) {
    const File file = open_file(path, "rb");
    if (!file) return std::nullopt;

    const std::optional<size_t> size = platform::regular_file_size(file.get());
    std::vector<u8> bytes;
    if (!size || !try_allocate([&] { bytes.resize(*size); })) return std::nullopt;
    // An empty file skips fread, as data() may then be null; a short read counts as failure.
    if (*size > 0 && std::fread(bytes.data(), 1, *size, file.get()) != *size) return std::nullopt;
    return bytes;
}

bool write_file(const char* path, const void* bytes, size_t size) {
    const File file = open_file(path, "wb");
    if (!file) return false;
    // fwrite may only fill stdio's buffer, so the flush is what brings a full disk to light.
    return (size == 0 || std::fwrite(bytes, 1, size, file.get()) == size) && std::fflush(file.get()) == 0;
}

} // namespace omrin
