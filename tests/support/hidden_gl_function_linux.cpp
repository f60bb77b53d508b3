// The test program's own eglGetProcAddress stands before EGL's for the library, which the dynamic linker
// binds to the first definition it finds: the program's.
#include "support/hidden_gl_function.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<bool> filtering{false};

} // namespace

extern "C" [[gnu::visibility("default")]] __eglMustCastToProperFunctionPointerType
eglGetProcAddress(const char* name) {
    static const auto egl =
        reinterpret_cast<decltype(&eglGetProcAddress)>(dlsym(RTLD_NEXT, "eglGetProcAddress"));
    if (filtering && omrin::test::gl_function_is_hidden(name)) return nullptr;
    return egl(name);
}

namespace omrin::test {

void filter_gl_lookups(bool on) {
    filtering = on;
}

} // namespace omrin::test
