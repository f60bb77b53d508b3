#include "platform/library.h"

#include "platform/files.h"

#include <dlfcn.h>

namespace omrin::platform {

void* load_library(const char* filename) {
    const std::string path = resolve_path(filename);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void unload_library(void* library) {
    dlclose(library);
}

AnyFunction find_function(void* library, const char* name) {
    return reinterpret_cast<AnyFunction>(dlsym(library, name));
}

} // namespace omrin::platform
