#include "platform/threads.h"

#include <pthread.h>
#include <windows.h>

namespace omrin::platform {

u32 current_thread_id() {
    return GetCurrentThreadId();
}

void sleep_milliseconds(u32 milliseconds) {
    Sleep(milliseconds);
}

// The standard thread runs over the POSIX layer, which keeps the thread's Windows handle until the join.
void* native_thread_handle(std::thread& thread) {
    return pthread_gethandle(thread.native_handle());
}

} // namespace omrin::platform
