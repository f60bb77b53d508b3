#pragma once

#include "renderer/opengl/gl.h"
#include "renderer/opengl/gl_context.h"
#include "renderer/opengl/gl_entry_points.h"

namespace omrin {

/// The driver's function of that name, or null. Logs and prints the outcome if the last
/// `GLFunctionTable::load` asked for that.
void* fetch_gl_function(const char* name);

template <class Function>
class GLEntryPoint;

/// A function that the driver may lack. Calling a missing one does nothing and gives zero.
template <class Result, class... Args>
class GLEntryPoint<Result (*)(Args...)> {
public:
    void set(void* address) { function_ = reinterpret_cast<Result (*)(Args...)>(address); }
    explicit operator bool() const { return function_ != nullptr; }
    Result operator()(Args... args) const { return function_ ? function_(args...) : Result(); }

private:
    Result (*function_)(Args...) = nullptr;
};

/// The functions beyond OpenGL 1.1, fetched when the renderer starts and shared with its render targets.
struct GLFunctionTable {
    // WGL_AMD_gpu_association, spelled out so that this header needs no WGL.
    using GpuIdsFunction = GLuint (*)(GLuint max_count, GLuint* ids);
    using GpuInfoFunction = GLint (*)(GLuint id, GLint property, GLenum type, GLuint size, void* data);

    /// Fetches from the current context. Missing functions stay null and are no failure.
    bool load(bool log);
    void clear() { *this = {}; }

    /// The one test before calling OpenGL: the renderer is started, the driver has each of `needed`, and this
    /// thread has a context. Cheap enough for every draw.
    template <class... EntryPoints>
    bool ready(const EntryPoints&... needed) const {
        return loaded && (static_cast<bool>(needed) && ...) && gl_context_is_current();
    }

    /// As `ready`, for calls that a core profile does not have.
    bool fixed_pipeline_ready() const { return !core_profile && ready(); }

    bool loaded = false;
    bool core_profile = false;

#define OMRIN_DECLARE_ENTRY_POINT(name, Type) GLEntryPoint<Type> name;
    OMRIN_GL_ENTRY_POINTS(OMRIN_DECLARE_ENTRY_POINT)
#undef OMRIN_DECLARE_ENTRY_POINT
};

} // namespace omrin
