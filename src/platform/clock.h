// The system's clocks.
#pragma once

#include <omrin/core/base.h>

namespace omrin::platform {

struct LocalTime {
    int year, month, day, hour, minute, second;
};

LocalTime local_time();

/// The high-resolution counter, and its counts per second.
i64 performance_count();
i64 performance_frequency();

/// Coarse milliseconds since the system started, wrapping at 32 bits.
u32 tick_count();

} // namespace omrin::platform
