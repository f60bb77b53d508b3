#include "platform/files.h"

#include <sys/stat.h>
#include <windows.h>

namespace omrin::platform {

std::optional<size_t> regular_file_size(std::FILE* file) {
    struct _stat64 status = {};
    if (_fstat64(_fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<size_t>(status.st_size);
}

std::string resolve_path(const char* path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return {};
    std::string resolved(GetFullPathNameA(path, 0, nullptr, nullptr), '\0');
    const DWORD length =
        GetFullPathNameA(path, static_cast<DWORD>(resolved.size()), resolved.data(), nullptr);
    resolved.resize(length < resolved.size() ? length : 0);
    return resolved;
}

bool set_current_directory(const char* path) {
    return SetCurrentDirectoryA(path) != 0;
}

} // namespace omrin::platform
