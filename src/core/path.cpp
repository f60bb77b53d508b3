/*
 * Splits a path at its last slash or backslash, returning false without one.
 */
#include <omrin/core/path.h>

#include "core/checked.h"
#include "core/text.h"

#include <string>

namespace omrin {

bool ExtractFilenameFromPath(const char* path, char* dir, size_t dir_size, char* name, size_t name_size) {
    if (!path) return true;
    std::string whole; // A copy, since either buffer may be the path itself.
    if (!try_allocate([&] { whole = path; })) return false;
    const size_t separator = whole.find_last_of("/\\");
    if (separator == std::string::npos) return false;

    const size_t dir_length = separator + 1;
    copy_text(name, name_size, whole.c_str() + dir_length);
    // For "a/b.txt" this writes "a/", separator included. If that and its terminator do not fit,
    // `dir` is left alone.
    if (dir_length < dir_size) copy_text(dir, dir_length + 1, whole.c_str());
    return true;
}

} // namespace omrin
