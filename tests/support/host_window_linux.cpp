#include "support/host_window.h"

#include "support/gl.h"

#include <EGL/egl.h>

namespace omrin::test {

HostWindow::HostWindow(int, int) : handle_(reinterpret_cast<WindowHandle>(this)) {}

HostWindow::~HostWindow() = default;

void* gl_function(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace omrin::test
