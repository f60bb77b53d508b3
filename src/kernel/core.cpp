/*
 * Free functions that forward to the kernel singleton and the log manager, holding no state of
 * their own. Start-up and shutdown nest the kernel's lifetime inside the log's, so that messages
 * the kernel traces while starting and stopping find the log already started.
 */
#include <omrin/kernel/core.h>

#include <omrin/kernel/kernel.h>

namespace omrin::core {

// The callback is set before the log is switched on or off. The result is the kernel's alone.
bool start(const char* log_file, bool enable_log, LogCallback callback, void* user) {
    log_start(log_file);
    log_set_callback(callback, user);
    log_enable(enable_log);
    return Kernel::get()->start();
}

// The closing message goes out after the kernel's own and before the log stops; the result is that
// of stopping the log.
bool stop(const char* message) {
    Kernel::get()->stop();
    log_trace(message);
    return log_stop();
}

const char* get_engine_codename() {
    return Kernel::get()->get_codename();
}

const char* get_platform_name() {
    return Kernel::get()->get_platform_name();
}

int get_platform_bitness() {
    return Kernel::get()->get_platform_bitness();
}

bool log_start(const char* log_file) {
    return LogMgr::get().start(log_file, false);
}

bool log_stop() {
    return LogMgr::get().stop();
}

Log* log_get_default() {
    return LogMgr::get().get_default_log();
}

void log_enable(bool state) {
    Log* log = log_get_default();
    if (!log) return;
    if (state) {
        log->enable();
    } else {
        log->disable();
    }
}

void log_set_callback(LogCallback callback, void* user) {
    if (Log* log = log_get_default()) log->set_trace_callback(callback, user);
}

void log_trace(const char* text) {
    LogMgr::get().trace(text);
}

void log_trace_warning(const char* text) {
    LogMgr::get().trace_warning(text);
}

void log_trace_error(const char* text) {
    LogMgr::get().trace_error(text);
}

void log_trace_debug(const char* text) {
    LogMgr::get().trace_debug(text);
}

} // namespace omrin::core
