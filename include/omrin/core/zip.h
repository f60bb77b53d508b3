/// \file
/// Reading one file out of a zip archive.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// Extracts a whole entry, found by its name in any letter case, into a block to be freed with `ZipFree`.
///
/// `size`, when given, receives the byte count. Null, with `size` untouched, when the archive or the entry is
/// missing, encrypted or damaged: its real size and checksum must be the ones it declares.
OMRIN_API unsigned char* ZipExtractFile(const char* zip_file, const char* file_in_zip, size_t* size);

/// Frees what `ZipExtractFile` returned. False for null.
OMRIN_API bool ZipFree(unsigned char* data);

} // namespace omrin
