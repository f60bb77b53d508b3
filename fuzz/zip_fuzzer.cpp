// Any bytes as a zip archive, from which the entries named in its own headers are extracted. The archive is
// a file in memory, opened by its path as a host's would be.

#include <omrin/core/zip.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace omrin;

namespace {

int archive = -1;
std::string archive_path;

/// The name that a header at `offset` holds, whose length is at `length_at` and text at `name_at` within it.
std::string name_in_header(const uint8_t* data, size_t size, const char* signature, size_t length_at,
                           size_t name_at) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t offset = bytes.find(signature);
    if (offset == std::string_view::npos || size - offset < name_at) return {};
    const size_t length = data[offset + length_at] | size_t{data[offset + length_at + 1]} << 8;
    return std::string(bytes.substr(offset + name_at, length));
}

/// Extracts one entry, and reads what came out. The size is written exactly when there is data.
void extract(const std::string& name) {
    constexpr size_t untouched = SIZE_MAX;
    size_t size = untouched;
    unsigned char* entry = ZipExtractFile(archive_path.c_str(), name.c_str(), &size);
    if (!entry) {
        if (size != untouched) std::abort();
        return;
    }
    if (size == untouched) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += entry[i];
    volatile unsigned sink = sum;
    (void)sink;
    if (!ZipFree(entry)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    archive = memfd_create("archive.zip", 0);
    if (archive < 0) std::abort();
    archive_path = "/proc/self/fd/" + std::to_string(archive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ftruncate(archive, 0) != 0 || pwrite(archive, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    // The central directory's name as it stands, the first local header's in capitals (names match in any
    // letter case), and one that no seed has.
    std::string local = name_in_header(data, size, "PK\3\4", 26, 30);
    for (char& c : local) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const std::string& name : {name_in_header(data, size, "PK\1\2", 28, 46), local, std::string("a")})
        extract(name);
    return 0;
}
