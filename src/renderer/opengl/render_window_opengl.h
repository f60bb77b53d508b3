/*
 * Declares a window that owns one OpenGL context and caches what it learns of it, namely the
 * version and the extension names. Swapping, vsync and the delay before a swap go straight to the
 * context. The extension counts read the cache alone, so they are 0 until the list is first
 * filled.
 */
#pragma once

#include "renderer/opengl/gl_context.h"

#include <omrin/renderer/render_window.h>

#include <string>
#include <vector>

namespace omrin {

/// The OpenGL extension names of a context, followed by those of the window system.
struct GLExtensionList {
    std::vector<std::string> names;
    // A tally, not the index where the window system's names begin: WGL names that OpenGL itself
    // reports stay where they were read but count towards `wgl_count`.
    int gl_count = 0;
    int wgl_count = 0;
};

class RenderWindowOpenGL final : public RenderWindow {
public:
    bool create(void* reserved, WindowHandle* window, int width, int height, const char* msaa,
                RenderWindow* share_with, RenderWindow_ExtraData* params) override;
    bool destroy() override;
    bool make_current(bool current) override;
    bool save_current_context() override;
    bool restore_saved_context() override;
    bool swap_buffers() override { return context_.swap_buffers(); }
    // A swap interval of 1 waits for one vertical blank at each swap, and 0 does not wait.
    bool set_vsync(bool on) override { return context_.set_swap_interval(on ? 1 : 0); }
    bool delay_before_swap(float seconds) override { return context_.delay_before_swap(seconds); }
    bool share_lists(RenderWindow* other) override;
    int get_api_version() override { return api_version_; }
    DeviceContextHandle get_dc() override { return context_.surface(); }
    // The window is passed on to the context in `create` and not kept here, hence null. `get_dc`
    // gives the surface.
    WindowHandle get_window_handle() override { return nullptr; }
    bool check_gl_version(int major, int minor) override;
    bool get_gl_version_numbers(int* major, int* minor) override;
    bool is_extension_supported(const char* name) override;
    bool update_extensions_list() override;
    bool free_extensions_list() override;
    int get_num_extensions() override { return static_cast<int>(extensions_.names.size()); }
    int get_num_gl_extensions() override { return extensions_.gl_count; }
    int get_num_wgl_extensions() override { return extensions_.wgl_count; }
    int get_num_extra_extensions() override { return 0; }
    const char* get_extension_name(int index) override;
    // The address of the handle, not the handle itself. Another window reads the context through
    // it when it is created to share with this one.
    GlContextHandle* get_gl_context_ptr() override { return context_.handle(); }
    int window_reserved_a() override { return 0; }
    int window_reserved_b() override { return 0; }

private:
    bool create_context(RenderWindow* share_with, const RenderWindow_ExtraData& params);

    GlContext context_;
    bool context_created_ = false;
    int api_version_ = 2;
    // A major version of 0 means not yet known, and `get_gl_version_numbers` then asks the current
    // context.
    GlVersion version_;
    GLExtensionList extensions_;
};

} // namespace omrin
