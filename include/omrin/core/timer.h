/// \file
/// A stopwatch over the high-resolution counter.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// Measures the time since its construction or last `reset`. Copied freely; used from one thread.
class OMRIN_API Timer {
public:
    Timer();

    /// Starts again from 0.
    void reset();

    /// \name Wall time
    /// Cut to 32 bits, so microseconds wrap after about 71 minutes. When the counter strays more than 100 ms
    /// from the system's tick count, the timer follows the tick count, without ever running backwards.
    ///@{
    unsigned long getMilliseconds();
    unsigned long getMicroseconds();
    ///@}

    /// \name Processor time
    /// By the C runtime's `clock`, in steps of a millisecond.
    ///@{
    unsigned long getMillisecondsCPU() const;
    unsigned long getMicrosecondsCPU() const;
    ///@}

private:
    i64 read_elapsed_count();

    i64 start_cpu_milliseconds_ = 0;
    u32 start_tick_count_ = 0;
    i64 last_elapsed_count_ = 0;
    i64 start_count_ = 0;
    i64 frequency_ = 1;
    int calls_since_frequency_read_ = 0;
};

} // namespace omrin
