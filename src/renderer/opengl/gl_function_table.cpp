#include "renderer/opengl/gl_function_table.h"

#include <omrin/core/log.h>

#include <atomic>
#include <cstdio>
#include <string_view>

namespace omrin {
namespace {

// Process-wide, since the render windows fetch functions too and know no table.
std::atomic<bool> log_fetches{false};

// The window system's functions are not OpenGL's, and stay out of the log.
void* fetch_entry_point(const char* name) {
    const bool is_wgl = std::string_view(name).substr(0, 3) == "wgl";
    return is_wgl ? gl_get_proc_address(name) : fetch_gl_function(name);
}

} // namespace

void* fetch_gl_function(const char* name) {
    if (!name) return nullptr;
    void* address = gl_get_proc_address(name);
    if (!log_fetches) return address;

    if (address) {
        LogMgr::get().tracef("OpenGL function pointer - %s FETCHED OK.", name);
        std::printf("\nOpenGL function pointer - %s FETCHED OK.", name);
    } else {
        LogMgr::get().tracef("OpenGL function pointer - %s NOT AVAILABLE!", name);
        std::printf("\nOpenGL function pointer - %s NOT AVAILABLE!", name);
    }
    return address;
}

bool GLFunctionTable::load(bool log) {
    log_fetches = log;
#define OMRIN_FETCH_ENTRY_POINT(name, Type) name.set(fetch_entry_point(#name));
    OMRIN_GL_ENTRY_POINTS(OMRIN_FETCH_ENTRY_POINT)
#undef OMRIN_FETCH_ENTRY_POINT
    loaded = true;
    return true;
}

} // namespace omrin
