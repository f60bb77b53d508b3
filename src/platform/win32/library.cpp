#include "platform/library.h"

#include <windows.h>

namespace omrin::platform {

void* load_library(const char* filename) {
    // A damaged file must fail the call, not hold the host up with a message box.
    DWORD error_mode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &error_mode);
    HMODULE library = LoadLibraryA(filename);
    SetThreadErrorMode(error_mode, nullptr);
    return library;
}

void unload_library(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

AnyFunction find_function(void* library, const char* name) {
    return reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(library), name));
}

} // namespace omrin::platform
