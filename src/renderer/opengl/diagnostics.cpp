// OpenGL errors, the driver's debug output and its identity. Errors and identity need a context, but no
// started renderer: start() itself asks for the version.
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/core/log.h>

#include <string>

namespace omrin {
namespace {

// More than the driver has error flags, and few enough for their names to fit a line of 511 characters. Some
// drivers never stop reporting a lost context.
constexpr int max_pending_errors = 24;

// An unknown value gives an empty string rather than null, because log_debug_message passes the
// result to a %s format.
const char* debug_source_name(GLenum source) {
    switch (source) {
    case GL_DEBUG_SOURCE_API_ARB: return "GL_DEBUG_SOURCE_API_ARB";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB: return "GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB";
    case GL_DEBUG_SOURCE_SHADER_COMPILER_ARB: return "GL_DEBUG_SOURCE_SHADER_COMPILER_ARB";
    case GL_DEBUG_SOURCE_THIRD_PARTY_ARB: return "GL_DEBUG_SOURCE_THIRD_PARTY_ARB";
    case GL_DEBUG_SOURCE_APPLICATION_ARB: return "GL_DEBUG_SOURCE_APPLICATION_ARB";
    case GL_DEBUG_SOURCE_OTHER_ARB: return "GL_DEBUG_SOURCE_OTHER_ARB";
    default: return "";
    }
}

// Follows the same rule as debug_source_name: the result is never null.
const char* debug_type_name(GLenum type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR_ARB: return "GL_DEBUG_TYPE_ERROR_ARB";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB: return "GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB: return "GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB";
    case GL_DEBUG_TYPE_PORTABILITY_ARB: return "GL_DEBUG_TYPE_PORTABILITY_ARB";
    case GL_DEBUG_TYPE_PERFORMANCE_ARB: return "GL_DEBUG_TYPE_PERFORMANCE_ARB";
    case GL_DEBUG_TYPE_OTHER_ARB: return "GL_DEBUG_TYPE_OTHER_ARB";
    default: return "";
    }
}

// The callback used when the caller supplies none. Its parameter list has to fit
// RendererDebugCallback, which is why the unused ones remain. It is a free function without a
// renderer at hand, so it logs through LogMgr directly.
void log_debug_message(u32 source, u32 type, u32 /*id*/, u32 /*severity*/, int /*length*/,
                       const char* message, const void* /*user_param*/) {
    LogMgr::get().tracef("[OpenGL Debug] source: %s - type: %s - message: %s", debug_source_name(source),
                         debug_type_name(type), message);
}

// Asking OpenGL without a current context is undefined, so null is returned instead. The string
// belongs to the driver and must not be freed.
const char* get_gl_string(GLenum name) {
    return gl_context_is_current() ? reinterpret_cast<const char*>(glGetString(name)) : nullptr;
}

// Reading an error also clears it, so each call takes one pending error away from later checks.
int take_gl_error() {
    return static_cast<int>(glGetError());
}

} // namespace

// Null doesn't switch the output off but selects the logging function above, which ignores
// user_param. False means that the driver doesn't offer the debug extension's function.
bool RendererOpenGL::set_debug_message_callback(RendererDebugCallback callback, void* user_param) {
    if (!gl_.ready(gl_.glDebugMessageCallbackARB)) return false;
    gl_.glDebugMessageCallbackARB(callback ? callback : log_debug_message, user_param);
    return true;
}

int RendererOpenGL::check_gl_error(bool report, const char* label) {
    // Without a context the answer is the same as for "no error", and nothing is logged even if a
    // report was asked for.
    if (!gl_context_is_current()) return GL_NO_ERROR;
    const int first = take_gl_error();
    // A silent check takes a single error. Others that are pending stay with the driver and appear
    // in the next check.
    if (!report) return first;

    if (first == GL_NO_ERROR) {
        if (label)
            tracef("GL_OK - %s", label);
        else
            tracef("GL_OK");
        return first;
    }

    std::string names;
    int error = first;
    // Drains the pending errors into one line, so that they aren't blamed on a later call. With
    // GL_INVALID_ENUM and GL_INVALID_OPERATION pending, both names are listed, while the number in
    // brackets and the result are those of the first, 1280.
    for (int count = 0; error != GL_NO_ERROR && count < max_pending_errors; ++count) {
        names.append(" ").append(get_gl_error_string(error));
        error = take_gl_error();
    }
    if (label)
        tracef("GL_ERROR - %s - %s (%d)", label, names.c_str(), first);
    else
        tracef("GL_ERROR - %s (%d)", names.c_str(), first);
    return first;
}

// Only translates a code, so it needs no context and clears nothing. Codes outside the list, for
// example GL_INVALID_FRAMEBUFFER_OPERATION, share the name in the default case.
const char* RendererOpenGL::get_gl_error_string(int error) const {
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL_UNKNOWN_ERROR";
    }
}

const char* RendererOpenGL::get_gl_renderer() const {
    return get_gl_string(GL_RENDERER);
}

const char* RendererOpenGL::get_gl_vendor() const {
    return get_gl_string(GL_VENDOR);
}

const char* RendererOpenGL::get_glsl_version() const {
    return get_gl_string(GL_SHADING_LANGUAGE_VERSION);
}

const char* RendererOpenGL::get_gl_extensions() const {
    // A core profile no longer has the single extension string, and asking for it would raise
    // GL_INVALID_ENUM. Callers must expect null here even with a working context.
    return gl_.core_profile ? nullptr : get_gl_string(GL_EXTENSIONS);
}

const char* RendererOpenGL::get_gl_version() const {
    return get_gl_string(GL_VERSION);
}

// Asks the current context each time, unlike the two getters below, which return stored numbers.
// Major version 0 stands for no answer, and both outputs are then left untouched.
bool RendererOpenGL::get_gl_version_numbers(int* major, int* minor) const {
    const GlVersion version = current_gl_version();
    if (version.major == 0) return false;
    store_if_wanted(major, version.major);
    store_if_wanted(minor, version.minor);
    return true;
}

// Reads the stored number, so it needs no context and makes no OpenGL call.
int RendererOpenGL::get_gl_version_major() const {
    return gl_version_major_;
}

int RendererOpenGL::get_gl_version_minor() const {
    return gl_version_minor_;
}

} // namespace omrin
