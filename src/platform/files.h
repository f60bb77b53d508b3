// What the C runtime does not say about files and directories in a portable way.
#pragma once

#include <omrin/core/base.h>

#include <cstdio>
#include <optional>
#include <string>

namespace omrin::platform {

/// Nothing for a directory, a device or a pipe.
std::optional<size_t> regular_file_size(std::FILE* file);

/// The absolute form of the path, or the empty string when nothing exists there.
std::string resolve_path(const char* path);

bool set_current_directory(const char* path);

} // namespace omrin::platform
