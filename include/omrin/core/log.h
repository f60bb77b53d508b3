/// \file
/// Log files, and the manager through which the whole library reports what it does.
#pragma once

#include <omrin/core/base.h>

#include <memory>

namespace omrin {

struct LogData;
struct LogMgrData;

/// How serious a message is. A log accepts the levels up to its threshold.
enum LOG_LEVEL : int {
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_INFO = 3,
    LOG_LEVEL_DEBUG = 4,
};

/// Receives each accepted line, without a line end. It runs under the log's lock, on the thread that wrote
/// the line, and must not write to the same log.
using LogCallback = void (*)(const char* line, void* user);

/// One log: a text file, a callback of the host and the console, each optional.
///
/// A new log is disabled and accepts levels up to `LOG_LEVEL_INFO`. Its file is opened at the first accepted
/// line; if that fails, nothing says so and it is not tried again before `close`. Any thread may write.
class OMRIN_API Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Takes effect when the file is next opened. Null keeps the name.
    void set_filename(const char* filename);
    const char* get_filename() const;

    /// Sets the name and the append mode, and opens the file now, unless a line has been accepted or `open`
    /// called since the last `close`. Always true.
    bool open(const char* filename, bool append);

    /// The next accepted line opens the file again, emptying it unless the append mode is on. Always true.
    bool close();

    /// \name Switches
    /// A new log writes to its file, empties it on opening, takes its lock and does not echo to the console.
    ///@{
    void enable();
    void disable();
    void send_to_terminal(bool state);
    void write_to_file(bool state);
    void set_append_mode(bool state);
    void use_thread_lock(bool state);
    ///@}

    /// The least serious level that is still accepted.
    void set_trace_level_threshold(LOG_LEVEL threshold);

    /// What `trace` puts before the text: 0 (the default) the date, the time, a line counter and a mark for
    /// the level; 1 the time in brackets; any other value nothing.
    void set_trace_header_mode(int mode);

    /// Null removes the callback.
    void set_trace_callback(LogCallback callback, void* user);

    /// Writes one line. Does nothing for a null text.
    void trace(LOG_LEVEL level, const char* text);

    /// Writes one line of at most 65,535 formatted characters. It carries the dated header whatever the
    /// header mode, and marks a debug line `<o>` where `trace` marks it `<d>`.
    void tracef(LOG_LEVEL level, const char* format, ...) OMRIN_PRINTF(3, 4);

    /// \name Bare lines
    /// A line end and then the text, with no header, not counted, and with no line end after it.
    ///@{
    void simple_trace(LOG_LEVEL level, const char* text);
    void simple_tracef(LOG_LEVEL level, const char* format, ...) OMRIN_PRINTF(3, 4);
    ///@}

private:
    std::unique_ptr<LogData> data_;
};

/// The process-wide registry of logs, by file name, with one default log.
///
/// Any thread may write lines. Starting, stopping, creating and killing belong to one thread, at a time when
/// no other is writing.
class OMRIN_API LogMgr {
public:
    LogMgr(const LogMgr&) = delete;
    LogMgr& operator=(const LogMgr&) = delete;

    /// \name The one manager
    /// Created at the first call, from any thread, and never destroyed.
    ///@{
    static LogMgr& get();
    static LogMgr* getptr();
    ///@}

    /// Creates the default log, named "_omrin_log.txt" for null. Changes nothing when already started.
    /// False, still stopped, when memory for the log runs out.
    bool start(const char* filename, bool enabled);

    /// Closes and deletes every registered log. Does nothing unless started. Always true.
    bool stop();

    /// A new log, owned by the manager; the default log for a null name. An earlier log of the same name
    /// leaves the registry and becomes its holder's to delete. Null when memory runs out.
    Log* create_log(const char* filename, bool enabled);

    /// Deletes the log and unregisters its file name. False for null, or when no log is registered under
    /// that name.
    bool kill_log(Log* log);

    /// Null before `start`, after `stop` and once that log has been killed.
    Log* get_default_log() const;

    /// \name Writing to the default log
    /// At the info level unless the name says otherwise. Nothing happens for a null text or without a default
    /// log. Formatted text is cut at 65,535 characters and follows the log's header mode.
    ///@{
    void trace(const char* text);
    void trace_warning(const char* text);
    void trace_error(const char* text);
    void trace_debug(const char* text);
    void tracef(const char* format, ...) OMRIN_PRINTF(2, 3);
    void tracef_warning(const char* format, ...) OMRIN_PRINTF(2, 3);
    void tracef_error(const char* format, ...) OMRIN_PRINTF(2, 3);
    void tracef_debug(const char* format, ...) OMRIN_PRINTF(2, 3);
    void simple_trace(const char* text);
    void simple_tracef(const char* format, ...) OMRIN_PRINTF(2, 3);
    ///@}

private:
    LogMgr();
    ~LogMgr();

    std::unique_ptr<LogMgrData> data_;
};

} // namespace omrin
