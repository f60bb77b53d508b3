// Allocation in the aids that report running out of memory in the log.
#pragma once

#include <omrin/core/log.h>

#include <exception>
#include <new>

namespace omrin {

/// Runs something that allocates; on an exception logs which, as an error, and returns false.
template <typename Action>
bool allocate_logged(Action&& action) {
    try {
        action();
        return true;
    } catch (const std::bad_alloc& error) {
        LogMgr::get().tracef_error("std::bad_alloc exception caught - what: %s", error.what());
    } catch (const std::exception& error) {
        LogMgr::get().tracef_error("std::exception exception caught - what: %s", error.what());
    } catch (...) {
        LogMgr::get().trace_error("unknown exception caught");
    }
    return false;
}

} // namespace omrin
