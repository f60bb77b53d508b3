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

// llvmpipe loses its upload buffer when a core context is destroyed right after a multisample resolve.
// Nothing of ours is allocated inside the driver, so this hides no leak of the library's.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n";
}
