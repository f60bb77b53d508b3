// The calling thread.
#pragma once

#include <omrin/core/base.h>

#include <thread>

namespace omrin::platform {

u32 current_thread_id();

void sleep_milliseconds(u32 milliseconds);

/// The system's handle of a thread that has not been joined, such as a host passes to the system's own
/// thread calls. The thread keeps it: it must not be closed.
void* native_thread_handle(std::thread& thread);

} // namespace omrin::platform
