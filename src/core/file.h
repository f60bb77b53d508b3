// Files that close themselves, and whole-file reads and writes.
#pragma once

#include <omrin/core/base.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace omrin {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Empty for a null path or when the file cannot be opened.
File open_file(const char* path, const char* mode);

/// Nothing for a null path, for what is not a regular file, and when reading fails or memory runs out.
std::optional<std::vector<u8>> read_file(const char* path);

/// Replaces the file's content. False unless every byte was written.
bool write_file(const char* path, const void* bytes, size_t size);

} // namespace omrin
