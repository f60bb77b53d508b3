#include "platform/threads.h"

#include <windows.h>

namespace omrin::platform {

u32 current_thread_id() {
    return GetCurrentThreadId();
}

void sleep_milliseconds(u32 milliseconds) {
    Sleep(milliseconds);
}

} // namespace omrin::platform
