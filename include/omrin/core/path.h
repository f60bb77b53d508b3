/// \file
/// Splitting a path into its directory and its file name.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// Splits the path after its last slash or backslash. Either buffer may be null.
///
/// A name that does not fit is cut; a directory that does not fit leaves its buffer untouched. False, with
/// nothing written, when the path has no separator or memory runs out. A null path writes nothing and gives
/// true.
OMRIN_API bool ExtractFilenameFromPath(const char* path, char* dir, size_t dir_size, char* name,
                                       size_t name_size);

} // namespace omrin
