// The window system's side of OpenGL: WGL in the product, headless EGL in the check build.
#pragma once

#include <omrin/renderer/render_window.h>

#include <string>

namespace omrin {

/// Null when the driver does not offer the function.
void* gl_get_proc_address(const char* name);

/// Whether the calling thread has a context, ours or the host's.
bool gl_context_is_current();

struct GlVersion {
    int major = 0;
    int minor = 0;

    bool at_least(int other_major, int other_minor) const {
        return major != other_major ? major > other_major : minor >= other_minor;
    }

    /// Profiles, and the context flags that go with them, came with 3.2.
    bool has_profiles() const { return at_least(3, 2); }
};

/// The version of the current context; zeros when there is none.
GlVersion current_gl_version();

/// Something to draw on, and the context that draws on it.
class GlContext {
public:
    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    /// Takes hold of the window and gives it a pixel format, a multisample one if it can.
    bool open_surface(WindowHandle window, int width, int height, int samples,
                      const RenderWindow_ExtraData& params);

    /// Makes the context that the driver gives when nothing is asked for.
    bool create_plain();

    /// Whether create_versioned() has a chance. Needs a current context.
    bool can_create_versioned() const;

    /// Replaces the current context with one of this version. False leaves no context.
    bool create_versioned(GlVersion version, const RenderWindow_ExtraData& params,
                          GlContextHandle share_with);

    /// Releases the context and the surface. False when there was no surface.
    bool close();

    bool make_current(bool current);
    void save_current();
    void restore_saved();
    bool swap_buffers();
    bool set_swap_interval(int interval);
    bool delay_before_swap(float seconds);
    bool share_lists(GlContextHandle other);

    /// The window system's own extension names, between blanks. A name may come twice.
    std::string extensions() const;

    DeviceContextHandle surface() const { return surface_; }
    GlContextHandle* handle() { return &context_; }

private:
    WindowHandle window_ = nullptr;
    DeviceContextHandle surface_ = nullptr;
    GlContextHandle context_ = nullptr;
    DeviceContextHandle saved_surface_ = nullptr;
    GlContextHandle saved_context_ = nullptr;
};

} // namespace omrin
