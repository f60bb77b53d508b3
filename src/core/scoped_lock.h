// Holding a ThreadLock for the length of a scope.
#pragma once

#include <omrin/core/thread.h>

namespace omrin {

class ScopedLock {
public:
    /// Does nothing unless `wanted`.
    explicit ScopedLock(ThreadLock& lock, bool wanted = true) : lock_(wanted ? &lock : nullptr) {
        if (lock_) lock_->acquire();
    }

    ~ScopedLock() {
        if (lock_) lock_->release();
    }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    ThreadLock* lock_;
};

} // namespace omrin
