// The check build has no windows: it draws into an EGL pbuffer, whose handles travel in the WGL types.
#include "renderer/opengl/gl_context.h"

#include "core/hot_path.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace omrin {
namespace {

// Every renderer operation asks whether there is a context, and asking EGL costs a system call.
[[gnu::tls_model("initial-exec")]] thread_local bool own_context_is_current = false;

// Opened once and kept, as terminating it would unload the driver under any context still alive.
EGLDisplay display() {
    static const auto opened = [] {
        EGLDisplay headless = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
        eglInitialize(headless, nullptr, nullptr);
        return headless;
    }();
    // The choice of API belongs to the calling thread.
    eglBindAPI(EGL_OPENGL_API);
    return opened;
}

EGLConfig choose_config(int samples) {
    // clang-format off
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_SAMPLES, samples,
        EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint matches = 0;
    eglChooseConfig(display(), attributes, &config, 1, &matches);
    return matches > 0 ? config : nullptr;
}

GlContextHandle create_context(GlContextHandle share_with, const EGLint* attributes) {
    return static_cast<GlContextHandle>(
        eglCreateContext(display(), EGL_NO_CONFIG_KHR, share_with, attributes));
}

} // namespace

void* gl_get_proc_address(const char* name) {
    // EGL hands out a stub for any name at all, but only OpenGL's own can work here.
    return name[0] == 'g' ? reinterpret_cast<void*>(eglGetProcAddress(name)) : nullptr;
}

OMRIN_HOT bool gl_context_is_current() {
    return own_context_is_current || eglGetCurrentContext() != EGL_NO_CONTEXT;
}

bool GlContext::open_surface(WindowHandle window, int width, int height, int samples,
                             const RenderWindow_ExtraData&) {
    if (!window) return false;
    window_ = window;
    EGLConfig config = choose_config(samples);
    if (!config) config = choose_config(0);
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = static_cast<DeviceContextHandle>(eglCreatePbufferSurface(display(), config, size));
    return surface_ != nullptr;
}

bool GlContext::create_plain() {
    context_ = create_context(nullptr, nullptr);
    return context_ != nullptr;
}

bool GlContext::can_create_versioned() const {
    return true;
}

bool GlContext::create_versioned(GlVersion version, const RenderWindow_ExtraData& params,
                                 GlContextHandle share_with) {
    make_current(false);
    eglDestroyContext(display(), context_);
    // clang-format off
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,       version.major,
        EGL_CONTEXT_MINOR_VERSION,       version.minor,
        EGL_CONTEXT_OPENGL_DEBUG,        params.debug_context,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, params.core_profile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                                             : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    // clang-format on
    context_ = create_context(share_with, attributes);
    return context_ != nullptr;
}

bool GlContext::close() {
    if (!surface_) return false;
    make_current(false);
    if (context_) eglDestroyContext(display(), context_);
    eglDestroySurface(display(), surface_);
    surface_ = nullptr;
    context_ = nullptr;
    return true;
}

bool GlContext::make_current(bool current) {
    EGLSurface surface = current ? surface_ : EGL_NO_SURFACE;
    if (!eglMakeCurrent(display(), surface, surface, current ? context_ : EGL_NO_CONTEXT)) return false;
    own_context_is_current = current;
    return true;
}

void GlContext::save_current() {
    saved_context_ = static_cast<GlContextHandle>(eglGetCurrentContext());
    saved_surface_ = static_cast<DeviceContextHandle>(eglGetCurrentSurface(EGL_DRAW));
}

void GlContext::restore_saved() {
    if (saved_surface_ && saved_context_)
        eglMakeCurrent(display(), saved_surface_, saved_surface_, saved_context_);
}

bool GlContext::swap_buffers() {
    return surface_ && eglSwapBuffers(display(), surface_);
}

bool GlContext::set_swap_interval(int) {
    return false;
}

bool GlContext::delay_before_swap(float) {
    return false;
}

bool GlContext::share_lists(GlContextHandle) {
    return false;
}

std::string GlContext::extensions() const {
    return {};
}

} // namespace omrin
