// Dynamic libraries.
#pragma once

namespace omrin::platform {

/// The module handle, or null. A bare file name is also looked for in the current directory.
void* load_library(const char* filename);

void unload_library(void* library);

/// The address of an exported function, to be cast to its real type; null when there is none.
using AnyFunction = void (*)();
AnyFunction find_function(void* library, const char* name);

} // namespace omrin::platform
