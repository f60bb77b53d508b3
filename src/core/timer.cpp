/*
 * Measures wall time with the performance counter, checked against the system tick count, and CPU
 * time with std::clock(). reset() records a starting point for all of these. Reading wall time can
 * move the start count, so those getters change the timer.
 */
#include <omrin/core/timer.h>

#include "platform/clock.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace omrin {
namespace {

constexpr i64 milliseconds_per_second = 1'000;
constexpr i64 microseconds_per_second = 1'000'000;
constexpr i64 tolerated_drift_milliseconds = 100;
constexpr int calls_between_frequency_reads = 200;

// Whole seconds are converted apart from the rest, or the product would overflow within days.
u32 counts_to_units(i64 counts, i64 frequency, i64 units_per_second) {
    // 25 counts at 10 per second give 2 * 1000 + 5 * 1000 / 10 = 2500 milliseconds. The result
    // wraps at 32 bits: after about 49.7 days in milliseconds, or 71.6 minutes in microseconds.
    return static_cast<u32>(counts / frequency * units_per_second +
                            counts % frequency * units_per_second / frequency);
}

i64 cpu_milliseconds() {
    return static_cast<i64>(std::clock()) * milliseconds_per_second / CLOCKS_PER_SEC;
}

} // namespace

Timer::Timer() {
    reset();
}

void Timer::reset() {
    start_cpu_milliseconds_ = cpu_milliseconds();
    frequency_ = platform::performance_frequency();
    start_count_ = platform::performance_count();
    start_tick_count_ = platform::tick_count();
    last_elapsed_count_ = 0;
    calls_since_frequency_read_ = 0;
}

unsigned long Timer::getMilliseconds() {
    // Only this getter refreshes the frequency, on every 200th call; getMicroseconds() uses the
    // last one read.
    if (++calls_since_frequency_read_ == calls_between_frequency_reads) {
        calls_since_frequency_read_ = 0;
        frequency_ = platform::performance_frequency();
    }
    return counts_to_units(read_elapsed_count(), frequency_, milliseconds_per_second);
}

unsigned long Timer::getMicroseconds() {
    return counts_to_units(read_elapsed_count(), frequency_, microseconds_per_second);
}

unsigned long Timer::getMillisecondsCPU() const {
    return static_cast<u32>(cpu_milliseconds() - start_cpu_milliseconds_);
}

unsigned long Timer::getMicrosecondsCPU() const {
    // Scaled up from whole milliseconds, so it moves in steps of 1000.
    return static_cast<u32>(getMillisecondsCPU() * (microseconds_per_second / milliseconds_per_second));
}

// On some hardware the counter leaps. The tick count is coarse but steady, so it is the referee.
i64 Timer::read_elapsed_count() {
    i64 elapsed = platform::performance_count() - start_count_;
    const u32 expected_tick_count =
        start_tick_count_ + counts_to_units(elapsed, frequency_, milliseconds_per_second);
    // The signed view of the 32-bit difference stays right when the tick count wraps: expected 5
    // against 4294967295 gives 6.
    const i64 drift = static_cast<i32>(expected_tick_count - platform::tick_count());
    if (std::abs(drift) > tolerated_drift_milliseconds) {
        // The second limit keeps time from running backwards. At 1000 counts per second, with 5500
        // elapsed and a drift of 400, a last reading of 5000 gives 5100, but one of 5300 gives
        // 5300. A negative drift moves the time forward instead.
        const i64 leap =
            std::min(drift * frequency_ / milliseconds_per_second, elapsed - last_elapsed_count_);
        start_count_ += leap;
        elapsed -= leap;
    }
    last_elapsed_count_ = elapsed;
    return elapsed;
}

} // namespace omrin
