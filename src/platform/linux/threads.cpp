#include "platform/threads.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace omrin::platform {

u32 current_thread_id() {
    // Every new node asks, and gettid is a system call.
    thread_local const auto id = static_cast<u32>(gettid());
    return id;
}

void sleep_milliseconds(u32 milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void* native_thread_handle(std::thread& thread) {
    return reinterpret_cast<void*>(thread.native_handle());
}

} // namespace omrin::platform
