#include "support/host_window.h"

#include "support/gl.h"

#include <windows.h>

namespace omrin::test {

HostWindow::HostWindow(int width, int height) {
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = "omrin test";
    RegisterClassA(&window_class);
    handle_ = CreateWindowA(window_class.lpszClassName, "", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                            0, width, height, nullptr, nullptr, nullptr, nullptr);
}

HostWindow::~HostWindow() {
    DestroyWindow(handle_);
}

void* gl_function(const char* name) {
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

} // namespace omrin::test
