/*
 * Puts OpenGL on a window through WGL. A surface is opened first, with a pixel format that for
 * multisampling comes from a short-lived hidden window. Then a plain context is made and made
 * current, and only then can one of a chosen version replace it, because WGL looks up extension
 * functions through the current context. The methods share the surface and context handles until
 * closing releases them, while the saved pair records what was current before.
 */
#include "renderer/opengl/gl_context.h"

#include "core/hot_path.h"
#include "renderer/opengl/gl.h"
#include "renderer/opengl/gl_function_table.h"

#include <windows.h>

#include <GL/wglext.h>

#include <cstring>

namespace omrin {
namespace {

constexpr int stencil_bits = 8;

template <class Function>
Function wgl_function(const char* name) {
    return reinterpret_cast<Function>(gl_get_proc_address(name));
}

// Never null, so callers can search the result directly: a missing function, a null `dc` or a null
// answer gives an empty string.
const char* arb_extensions(HDC dc) {
    const auto get = wgl_function<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    const char* text = get && dc ? get(dc) : nullptr;
    return text ? text : "";
}

// Windows has a composing desktop from version 6.0 on: Vista reports 6.0 and gives true, XP
// reports 5.1 and gives false.
bool desktop_composes() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           version.dwMajorVersion >= 6;
}

PIXELFORMATDESCRIPTOR describe_format(const RenderWindow_ExtraData& params) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = static_cast<BYTE>(params.color_bits);
    format.cDepthBits = static_cast<BYTE>(params.depth_bits);
    format.cStencilBits = stencil_bits;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// Only a current context can ask for multisample formats, and a window takes a format only once. So the
// question is put through a hidden window that is thrown away afterwards.
class ProbeWindow {
public:
    // Each step needs the one before it, and a failure just leaves the later members null or
    // false, which the destructor and the search test for.
    explicit ProbeWindow(const RenderWindow_ExtraData& params) {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = module_;
        window_class.lpszClassName = L"OMRIN_DummyRW";
        RegisterClassW(&window_class);
        window_ = CreateWindowExA(0, name, name, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 100, 100,
                                  nullptr, nullptr, module_, nullptr);
        if (window_) dc_ = GetDC(window_);
        if (!dc_) return;

        PIXELFORMATDESCRIPTOR format = describe_format(params);
        format.cAlphaBits = 1;
        if (SetPixelFormat(dc_, ChoosePixelFormat(dc_, &format), &format)) context_ = wglCreateContext(dc_);
        // A context already current on this thread is displaced here, and the destructor leaves
        // none current, so a caller that needs its own back must save it beforehand.
        current_ = context_ && wglMakeCurrent(dc_, context_);
    }

    // Undone in reverse order: the window goes before its class, which Windows will not unregister
    // while a window of it exists.
    ~ProbeWindow() {
        if (current_) wglMakeCurrent(nullptr, nullptr);
        if (context_) wglDeleteContext(context_);
        if (dc_) ReleaseDC(window_, dc_);
        if (window_) DestroyWindow(window_);
        UnregisterClassA(name, module_);
    }

    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    /// 0 when there is none.
    int find_multisample_format(int samples, const RenderWindow_ExtraData& params) const {
        if (!current_) return 0;
        const char* extensions = arb_extensions(dc_);
        const auto choose = wgl_function<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
        if (!choose || !std::strstr(extensions, "WGL_ARB_pixel_format") ||
            !std::strstr(extensions, "WGL_ARB_multisample"))
            return 0;

        // clang-format off
        const int attributes[] = {
            WGL_DRAW_TO_WINDOW_ARB, GL_TRUE,
            WGL_SUPPORT_OPENGL_ARB, GL_TRUE,
            WGL_ACCELERATION_ARB,   WGL_FULL_ACCELERATION_ARB,
            WGL_COLOR_BITS_ARB,     params.color_bits,
            WGL_ALPHA_BITS_ARB,     params.color_bits == 32 ? 8 : 0,
            WGL_DEPTH_BITS_ARB,     params.depth_bits,
            WGL_STENCIL_BITS_ARB,   stencil_bits,
            WGL_DOUBLE_BUFFER_ARB,  GL_TRUE,
            WGL_SAMPLE_BUFFERS_ARB, 1,
            WGL_SAMPLES_ARB,        samples,
            0};
        // clang-format on
        const float no_float_attributes[] = {0, 0};
        int format = 0;
        UINT matches = 0;
        // The call can succeed with no match, so the count is tested too. Pixel format indices
        // start at 1, which leaves 0 free to mean none.
        return choose(dc_, attributes, no_float_attributes, 1, &format, &matches) && matches > 0 ? format : 0;
    }

private:
    static constexpr const char* name = "OMRIN_DummyRW";

    HINSTANCE module_ = GetModuleHandleW(nullptr);
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    bool current_ = false;
};

} // namespace

void* gl_get_proc_address(const char* name) {
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

OMRIN_HOT bool gl_context_is_current() {
    return wglGetCurrentContext() != nullptr;
}

bool GlContext::open_surface(WindowHandle window, int, int, int samples,
                             const RenderWindow_ExtraData& params) {
    // GetDC would take a null handle for the whole screen.
    if (!IsWindow(window)) return false;

    // Zero means not chosen yet. With 4 samples the probe may fill it in; with 0 or 1, or when the
    // window's format is to be kept, the probe is skipped. A probe that finds nothing also leaves
    // 0, and the window then gets an ordinary format.
    int format = 0;
    if (samples >= 2 && !params.keep_pixel_format)
        format = ProbeWindow(params).find_multisample_format(samples, params);

    window_ = window;
    surface_ = GetDC(window);
    if (!surface_) return false;

    PIXELFORMATDESCRIPTOR description = describe_format(params);
    if (desktop_composes()) description.dwFlags |= PFD_SUPPORT_COMPOSITION;
    if (format == 0)
        format =
            params.keep_pixel_format ? GetPixelFormat(surface_) : ChoosePixelFormat(surface_, &description);
    // A window's format can be set only once, but setting the index it already has succeeds, which
    // lets a kept format through. A kept format of 0 means that the window has none, and opening
    // fails.
    return format != 0 && SetPixelFormat(surface_, format, &description);
}

bool GlContext::create_plain() {
    context_ = wglCreateContext(surface_);
    return context_ != nullptr;
}

bool GlContext::can_create_versioned() const {
    return std::strstr(arb_extensions(surface_), "WGL_ARB_create_context") &&
           gl_get_proc_address("wglCreateContextAttribsARB");
}

bool GlContext::create_versioned(GlVersion version, const RenderWindow_ExtraData& params,
                                 GlContextHandle share_with) {
    // Fetched while the old context is still current, as WGL finds no extension function without
    // one. The pointer is not tested, so can_create_versioned() must have said true before.
    const auto create = wgl_function<PFNWGLCREATECONTEXTATTRIBSARBPROC>("wglCreateContextAttribsARB");
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);

    // clang-format off
    int attributes[] = {
        WGL_CONTEXT_MAJOR_VERSION_ARB, version.major,
        WGL_CONTEXT_MINOR_VERSION_ARB, version.minor,
        WGL_CONTEXT_FLAGS_ARB,         params.debug_context ? WGL_CONTEXT_DEBUG_BIT_ARB : 0,
        WGL_CONTEXT_PROFILE_MASK_ARB,  params.core_profile ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB
                                                           : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
        0};
    // clang-format on
    if (!version.has_profiles()) attributes[4] = 0; // The list ends after the version.
    // For 3.1 the list is just major 3, minor 1; for 3.2 the flags and the profile follow. If this
    // fails, context_ is null, as the old context is already gone.
    context_ = create(surface_, share_with, attributes);
    return context_ != nullptr;
}

bool GlContext::close() {
    if (!surface_) return false;
    wglMakeCurrent(surface_, nullptr);
    if (context_) wglDeleteContext(context_);
    ReleaseDC(window_, surface_);
    window_ = nullptr;
    surface_ = nullptr;
    context_ = nullptr;
    return true;
}

bool GlContext::make_current(bool current) {
    return wglMakeCurrent(surface_, current ? context_ : nullptr);
}

void GlContext::save_current() {
    saved_context_ = wglGetCurrentContext();
    saved_surface_ = wglGetCurrentDC();
}

void GlContext::restore_saved() {
    // With nothing saved, whatever is current stays so.
    if (saved_surface_ && saved_context_) wglMakeCurrent(saved_surface_, saved_context_);
}

bool GlContext::swap_buffers() {
    if (!surface_) return false;
    // The result is dropped: true says only that there was a surface.
    SwapBuffers(surface_);
    return true;
}

bool GlContext::set_swap_interval(int interval) {
    const auto set = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(fetch_gl_function("wglSwapIntervalEXT"));
    if (!set) return false;
    set(interval);
    return true;
}

bool GlContext::delay_before_swap(float seconds) {
    const auto delay =
        reinterpret_cast<PFNWGLDELAYBEFORESWAPNVPROC>(fetch_gl_function("wglDelayBeforeSwapNV"));
    return delay && delay(surface_, seconds);
}

bool GlContext::share_lists(GlContextHandle other) {
    // The lists of context_ become available to `other`, which should have none of its own yet.
    return wglShareLists(context_, other);
}

std::string GlContext::extensions() const {
    const auto get = wgl_function<PFNWGLGETEXTENSIONSSTRINGEXTPROC>("wglGetExtensionsStringEXT");
    const char* text = get ? get() : nullptr;
    // The blank keeps the last name of the first list from running into the first name of the
    // second.
    return std::string(text ? text : "") + ' ' + arb_extensions(surface_);
}

} // namespace omrin
