/*
 * Builds a zip archive in memory. Each entry goes straight into the archive while its directory
 * record gathers in a second string, which is appended after the last entry and followed by the
 * end record. Deliberate errors enter through fields that both headers share, so the two agree
 * with each other even when they disagree with the data.
 */
#include "support/zip_files.h"

namespace omrin::test {
namespace {

// Bitwise CRC-32, low bit first. The subtraction gives a mask of all ones when the low bit is set
// and zero otherwise; empty input yields 0.
u32 crc32_of(const std::string& bytes) {
    u32 crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Little-endian, lowest byte first: 0x04034b50 in 4 bytes becomes 50 4B 03 04.
void put(std::string& out, u32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

std::string zip_archive(const std::vector<ZipEntry>& entries) {
    std::string archive, directory;
    for (const ZipEntry& entry : entries) {
        std::string data = entry.content;
        if (entry.deflated) {
            std::string block;
            put(block, 1, 1); // the last block, stored
            put(block, u32(data.size()), 2);
            // A stored block repeats its length inverted. Three bytes of content thus make a block
            // of 1 + 2 + 2 + 3 = 8.
            put(block, ~u32(data.size()), 2);
            data = block + data;
        }
        const u32 crc = crc32_of(entry.content) + entry.crc_error;
        // Signed, so that an error of -2 can turn 5 bytes into a declared 3; the compressed size
        // stays true.
        const auto size = static_cast<u32>(i64(entry.content.size()) + entry.declared_size_error);
        // Version, flags, method, time, date, checksum, both sizes, name length.
        std::string common;
        put(common, 20, 2);
        put(common, entry.flags, 2);
        put(common, entry.deflated ? 8 : 0, 2);
        put(common, 0, 4);
        put(common, crc, 4);
        put(common, u32(data.size()), 4);
        put(common, size, 4);
        put(common, u32(entry.name.size()), 2);

        // Taken before the local header is added, since the directory record points at that
        // header's first byte.
        const auto offset = u32(archive.size());
        put(archive, 0x04034b50, 4);
        archive += common;
        put(archive, 0, 2);
        archive += entry.name + data;

        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        directory += common;
        put(directory, 0, 2); // extra field length
        put(directory, 0, 2); // comment length
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += entry.name;
    }
    const auto directory_offset = u32(archive.size());
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, u32(entries.size()), 2);
    put(archive, u32(entries.size()), 2);
    put(archive, u32(directory.size()), 4);
    put(archive, directory_offset, 4);
    put(archive, 0, 2);
    return archive;
}

} // namespace omrin::test
