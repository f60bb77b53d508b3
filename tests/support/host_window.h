#pragma once

#include <omrin/renderer/render_window.h>

namespace omrin::test {

/// The window that a host would bring. The check build has none, only a handle that is not null.
class HostWindow {
public:
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    WindowHandle* handle() { return &handle_; }

private:
    WindowHandle handle_;
};

} // namespace omrin::test
