/*
 * Extracts one entry of a zip archive into a block on the C heap, which the caller gives back
 * through ZipFree(). The entry is located by name, refused if encrypted, read in growing steps and
 * accepted only if its checksum holds. Archive and Block own their resources, so each early return
 * cleans up.
 */
#include <omrin/core/zip.h>

#include "core/text.h"

#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace omrin {
namespace {

constexpr size_t first_block_size = size_t{64} << 10;
constexpr size_t longest_read = size_t{1} << 30; // minizip reports the bytes read in an int.
constexpr unsigned long encrypted_flag = 1;

struct ArchiveCloser {
    void operator()(unzFile archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

struct BlockFreer {
    void operator()(unsigned char* block) const { std::free(block); }
};
using Block = std::unique_ptr<unsigned char, BlockFreer>;

bool resize(Block& block, size_t size) {
    // The block is released first because realloc frees or moves the old bytes itself. When it
    // fails they are still allocated, so they are freed here and the block is left empty.
    unsigned char* old_bytes = block.release();
    block.reset(static_cast<unsigned char*>(std::realloc(old_bytes, size)));
    if (!block) std::free(old_bytes);
    return block != nullptr;
}

// Makes the entry the current one. minizip's own search gives up on names of 256 characters or more.
std::optional<unz_file_info64> locate_entry(unzFile archive, std::string_view wanted) {
    std::string name(wanted.size(), '\0');
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info = {};
        const auto name_size = static_cast<uLong>(name.size());
        if (unzGetCurrentFileInfo64(archive, &info, name.data(), name_size, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // A longer name arrives cut to the buffer, so the sizes must agree as well: "a.txt.bak"
        // would otherwise match "a.txt".
        if (info.size_filename == name.size() && equals_ignoring_case(name, wanted)) return info;
    }
    return std::nullopt;
}

// The block grows with what really comes out, so a few bytes that claim gigabytes cost nothing.
Block read_open_entry(unzFile archive, size_t declared_size) {
    Block block;
    size_t capacity = std::min(declared_size, first_block_size);
    // At least one byte, so that an empty entry still gives a block and not the null that means
    // failure.
    if (!resize(block, std::max<size_t>(capacity, 1))) return nullptr;

    for (size_t size = 0; size < declared_size;) {
        if (size == capacity) {
            // Doubles, but never beyond the declared size: an entry of 150 KiB takes 64, 128 and
            // then 150.
            capacity += std::min(capacity, declared_size - capacity);
            if (!resize(block, capacity)) return nullptr;
        }
        const auto wanted = static_cast<unsigned>(std::min(capacity - size, longest_read));
        const int count = unzReadCurrentFile(archive, block.get() + size, wanted);
        // Zero means that the data ended before the declared size, which counts as failure just
        // like an error.
        if (count <= 0) return nullptr;
        size += static_cast<size_t>(count);
    }
    return block;
}

} // namespace

unsigned char* ZipExtractFile(const char* zip_file, const char* file_in_zip, size_t* size) {
    if (!zip_file || !file_in_zip) return nullptr;
    const Archive archive(unzOpen64(zip_file));
    if (!archive) return nullptr;

    const std::optional<unz_file_info64> entry = locate_entry(archive.get(), file_in_zip);
    if (!entry || (entry->flag & encrypted_flag) != 0) return nullptr;
    if (unzOpenCurrentFile(archive.get()) != UNZ_OK) return nullptr;

    Block block = read_open_entry(archive.get(), entry->uncompressed_size);
    // minizip reports a wrong checksum on closing, once the entry has been read to its end. The
    // entry is closed even if reading failed.
    const bool checksum_matches = unzCloseCurrentFile(archive.get()) == UNZ_OK;
    if (!block || !checksum_matches) return nullptr;

    if (size) *size = entry->uncompressed_size;
    // Ownership passes to the caller. The size was written only now, so a failure leaves it
    // untouched.
    return block.release();
}

bool ZipFree(unsigned char* data) {
    if (!data) return false;
    std::free(data);
    return true;
}

} // namespace omrin
