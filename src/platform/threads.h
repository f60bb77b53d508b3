// The calling thread.
#pragma once

#include <omrin/core/base.h>

namespace omrin::platform {

u32 current_thread_id();

void sleep_milliseconds(u32 milliseconds);

} // namespace omrin::platform
