/*
 * Wraps thread ids, a lock and sleeping over the platform layer, and hands out process-wide ids.
 * The finer sleeps round up to milliseconds and go through ThreadSleep().
 */
#include <omrin/core/thread.h>

#include "core/scoped_lock.h"
#include "platform/threads.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace omrin {
namespace {

size_t divide_rounding_up(size_t value, size_t divisor) {
    // Adding divisor - 1 first could overflow for large values. Here 1500 by 1000 gives 1 + 1 = 2.
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

} // namespace

// Records the thread that constructs the object; update() must run on another thread to record
// that one.
Thread::Thread() : id_(platform::current_thread_id()) {}

void Thread::update() {
    id_ = platform::current_thread_id();
}

void Thread::set(const Thread& other) {
    *this = other;
}

unsigned long Thread::get_thread_id_win32() const {
    return id_;
}

bool Thread::operator==(const Thread& other) const {
    return id_ == other.id_;
}

bool Thread::operator!=(const Thread& other) const {
    return id_ != other.id_;
}

struct ThreadLockData {
    // Recursive, so the holding thread may acquire it again, but it must release it as many times.
    std::recursive_mutex mutex;
};

ThreadLock::ThreadLock() : data_(std::make_unique<ThreadLockData>()) {}

ThreadLock::~ThreadLock() = default;

void ThreadLock::acquire() {
    data_->mutex.lock();
}

void ThreadLock::release() {
    data_->mutex.unlock();
}

namespace {

/// The process's one source of ids.
class GenIdCounter {
public:
    int next() {
        const ScopedLock held(lock_);
        // Incremented before use, so the first id is 2.
        return static_cast<int>(++last_id_);
    }

private:
    ThreadLock lock_;
    u32 last_id_ = 1;
};

} // namespace

int GenId() {
    // Never destroyed, so that objects made while the process ends still get ids.
    static auto* const counter = new GenIdCounter();
    return counter->next();
}

void ThreadSleep(size_t milliseconds) {
    // The largest 32-bit value would mean "for ever" to Windows.
    constexpr size_t longest_sleep = std::numeric_limits<u32>::max() - 1;
    // Limited before the narrowing cast, which would otherwise turn 2^32 + 5 milliseconds into 5.
    platform::sleep_milliseconds(static_cast<u32>(std::min(milliseconds, longest_sleep)));
}

void ThreadSleep_micro(size_t microseconds) {
    ThreadSleep(divide_rounding_up(microseconds, 1'000));
}

void ThreadSleep_nano(size_t nanoseconds) {
    ThreadSleep(divide_rounding_up(nanoseconds, 1'000'000));
}

} // namespace omrin
