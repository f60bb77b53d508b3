// Zip archives written byte by byte, so that each can be made to lie in its own way.
#pragma once

#include <omrin/core/base.h>

#include <string>
#include <vector>

namespace omrin::test {

struct ZipEntry {
    std::string name;
    std::string content;
    bool deflated = false;       ///< As one stored deflate block.
    u32 crc_error = 0;           ///< Added to the true checksum.
    i64 declared_size_error = 0; ///< Added to the true size in both headers.
    u16 flags = 0;
};

/// The entries, each with its local header and its central directory record, and the end record.
std::string zip_archive(const std::vector<ZipEntry>& entries);

} // namespace omrin::test
