#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace omrin::platform {

std::optional<size_t> regular_file_size(std::FILE* file) {
    struct stat status = {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<size_t>(status.st_size);
}

std::string resolve_path(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : "";
}

bool set_current_directory(const char* path) {
    return chdir(path) == 0;
}

} // namespace omrin::platform
