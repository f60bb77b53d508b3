/// \file
/// Starting and stopping the library, and shortcuts to the default log.
#pragma once

#include <omrin/core/log.h>

/// The calls that a host begins and ends with.
namespace omrin::core {

/// Starts the log manager and then the kernel. Always true.
///
/// A null `log_file` stands for "_omrin_log.txt". The callback, if any, receives every line that the log
/// accepts. Calling this again replaces the callback and the enabled state, and ignores the file name.
OMRIN_API bool start(const char* log_file, bool enable_log, LogCallback callback = nullptr,
                     void* user = nullptr);

/// Stops the kernel, logs the message (if not null) and closes every log. The library can be started again.
OMRIN_API bool stop(const char* message = nullptr);

/// \name About the library
/// The same as the `Kernel` operations.
///@{
OMRIN_API const char* get_engine_codename();
OMRIN_API const char* get_platform_name();
OMRIN_API int get_platform_bitness();
///@}

/// Starts the log manager alone, with its default log disabled. Starting it before `start` lets the host
/// raise the threshold in time to see the kernel's start-up, which is all debug lines.
OMRIN_API bool log_start(const char* log_file);

/// Closes and deletes every log.
OMRIN_API bool log_stop();

/// Null when there is none.
OMRIN_API Log* log_get_default();

/// \name The default log
/// Nothing happens when there is none.
///@{
OMRIN_API void log_enable(bool state);
OMRIN_API void log_set_callback(LogCallback callback, void* user);
OMRIN_API void log_trace(const char* text);
OMRIN_API void log_trace_warning(const char* text);
OMRIN_API void log_trace_error(const char* text);
OMRIN_API void log_trace_debug(const char* text);
///@}

} // namespace omrin::core
