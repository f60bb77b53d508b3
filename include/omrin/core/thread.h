/// \file
/// Thread identity, the library's lock, sleeping and process-wide ids.
#pragma once

#include <omrin/core/base.h>

#include <memory>

namespace omrin {

struct ThreadLockData;

/// The identity of a thread. It neither starts nor owns one, and is copied freely.
class OMRIN_API Thread {
public:
    /// Records the calling thread.
    Thread();

    /// Records the calling thread in place of the one held.
    void update();

    /// The same as assignment.
    void set(const Thread& other);

    /// The system's id of the thread.
    unsigned long get_thread_id_win32() const;

    /// \name Comparison
    /// Two records are equal when they name the same thread.
    ///@{
    bool operator==(const Thread& other) const;
    bool operator!=(const Thread& other) const;
    ///@}

private:
    u32 id_;
};

/// A recursive lock, usable from any thread as soon as it is constructed.
class OMRIN_API ThreadLock {
public:
    ThreadLock();
    ~ThreadLock();
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    /// Waits for the lock. The thread that holds it may acquire it again.
    void acquire();

    /// Undoes one `acquire` of the calling thread.
    void release();

private:
    std::unique_ptr<ThreadLockData> data_;
};

/// The next process-wide id, from any thread. Ids increase, and the first is 2.
OMRIN_API int GenId();

/// \name Sleeping
/// Suspends the calling thread. The finer forms round up to a whole millisecond.
///@{
OMRIN_API void ThreadSleep(size_t milliseconds);
OMRIN_API void ThreadSleep_micro(size_t microseconds);
OMRIN_API void ThreadSleep_nano(size_t nanoseconds);
///@}

} // namespace omrin
