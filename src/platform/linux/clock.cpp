#include "platform/clock.h"

#include <ctime>

namespace omrin::platform {
namespace {

constexpr i64 nanoseconds_per_second = 1'000'000'000;

i64 read_nanoseconds(clockid_t clock) {
    timespec now = {};
    clock_gettime(clock, &now);
    return now.tv_sec * nanoseconds_per_second + now.tv_nsec;
}

} // namespace

LocalTime local_time() {
    const std::time_t seconds = std::time(nullptr);
    std::tm now = {};
    localtime_r(&seconds, &now);
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

i64 performance_count() {
    return read_nanoseconds(CLOCK_MONOTONIC);
}

i64 performance_frequency() {
    return nanoseconds_per_second;
}

u32 tick_count() {
    return static_cast<u32>(read_nanoseconds(CLOCK_MONOTONIC_COARSE) / 1'000'000);
}

} // namespace omrin::platform
