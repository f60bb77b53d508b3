/// \file
/// A drawing context on a window that the host owns.
#pragma once

#include <omrin/core/base.h>

#include <memory>

/// \cond
struct HDC__;
struct HGLRC__;
struct HWND__;
/// \endcond

namespace omrin {

using WindowHandle = HWND__*;       ///< The same type as Windows' `HWND`.
using DeviceContextHandle = HDC__*; ///< The same type as Windows' `HDC`.
using GlContextHandle = HGLRC__*;   ///< The same type as Windows' `HGLRC`.

/// What kind of context RenderWindow::create() makes.
struct RenderWindow_ExtraData {
    /// 3 or more asks for a context with the profile and debug flag below. Its version is the
    /// driver's own, whatever number is given here.
    int gl_major = 2;
    int gl_minor = 1;               ///< Not read by the OpenGL window.
    bool core_profile = false;      ///< Core rather than compatibility.
    bool debug_context = false;     ///< Asks the driver for its debug messages.
    bool reserved_a = false;        ///< Not read by the OpenGL window.
    bool reserved_b = false;        ///< Not read by the OpenGL window.
    int depth_bits = 32;            ///< Many drivers have multisample formats with 24 only.
    int reserved_c = 0;             ///< Not read by the OpenGL window.
    int color_bits = 32;            ///< Per pixel.
    bool keep_pixel_format = false; ///< Uses the format already set on the host's window.
};

struct RenderWindowData;

/// A drawing context on a host window. Renderer::render_window_create() makes one and owns it.
///
/// The order of the virtual operations is the contract with renderer plug-ins.
class OMRIN_API RenderWindow {
public:
    RenderWindow();
    virtual ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    /// Makes a context on the host's window and leaves it current. A context made earlier is released.
    /// \param reserved   Not read.
    /// \param window     The address of the host's window handle.
    /// \param width, height  The size to report, in pixels; the window itself is not resized.
    /// \param msaa       "2X MSAA", "4X MSAA" or "8X MSAA". Null, "Off", any other text and a sample count
    ///                   that the driver lacks all give a window without multisampling.
    /// \param share_with A window whose GL objects this one shares, or null. Needs OpenGL 3.
    /// \param params     Null stands for the defaults.
    /// \return False for a bad handle, or when the driver has no fitting format or context.
    virtual bool create(void* reserved, WindowHandle* window, int width, int height,
                        const char* msaa = nullptr, RenderWindow* share_with = nullptr,
                        RenderWindow_ExtraData* params = nullptr) = 0;

    /// Releases the context and leaves none current on this thread. False when there was none.
    virtual bool destroy() = 0;

    /// Makes this context, or with false none, current on the calling thread. False without a context.
    virtual bool make_current(bool current) = 0;

    /// Remembers whichever context is current, the host's own included.
    virtual bool save_current_context() = 0;

    /// Makes the remembered context current again. Does nothing when there is none.
    virtual bool restore_saved_context() = 0;

    /// Shows the frame. False before create().
    virtual bool swap_buffers() = 0;

    /// False when the driver has no swap control.
    virtual bool set_vsync(bool on) = 0;

    /// Waits until `seconds` before the next swap is due. False when the driver cannot.
    virtual bool delay_before_swap(float seconds) = 0;

    /// Lets `other`, which must have no GL objects yet, use this window's.
    virtual bool share_lists(RenderWindow* other) = 0;

    /// The context's major version; 2 before create().
    virtual int get_api_version() = 0;

    /// Null before create() and after destroy().
    virtual DeviceContextHandle get_dc() = 0;

    /// Always null in the OpenGL window: the host keeps its own handle.
    virtual WindowHandle get_window_handle() = 0;

    /// Whether the context is of at least this version.
    virtual bool check_gl_version(int major, int minor) = 0;

    /// Either pointer may be null. False when no context has been current to ask.
    virtual bool get_gl_version_numbers(int* major, int* minor) = 0;

    /// \name Extensions
    /// create() lists the OpenGL names and then the WGL ones.
    ///@{

    /// The whole name must match.
    virtual bool is_extension_supported(const char* name) = 0;
    /// Fills the list from the current context when it is empty.
    virtual bool update_extensions_list() = 0;
    /// Empties the list. The OpenGL and WGL counts keep their values.
    virtual bool free_extensions_list() = 0;
    virtual int get_num_extensions() = 0;
    virtual int get_num_gl_extensions() = 0;
    virtual int get_num_wgl_extensions() = 0;
    /// Always 0 in the OpenGL window.
    virtual int get_num_extra_extensions() = 0;
    /// Null for an index out of range. The text lives until the list is freed.
    virtual const char* get_extension_name(int index) = 0;
    ///@}

    /// The address of the context's handle; never null, though the handle may be.
    virtual GlContextHandle* get_gl_context_ptr() = 0;

    virtual int window_reserved_a() = 0; ///< Always 0 in the OpenGL window.
    virtual int window_reserved_b() = 0; ///< Always 0 in the OpenGL window.

    /// Records the size that the host's window now has, in pixels. The viewport is left alone.
    virtual void update_size(int width, int height);

    int get_id() const;     ///< From GenId().
    int get_width() const;  ///< In pixels, as last given.
    int get_height() const; ///< In pixels, as last given.

    /// Always false; ask is_extension_supported() instead.
    bool check_GL_ATI_meminfo() const;

private:
    std::unique_ptr<RenderWindowData> data_;
};

} // namespace omrin
