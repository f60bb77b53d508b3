/*
 * Filters messages, stamps them and sends them to a file, a callback and the terminal, and keeps a
 * register of named logs, one of them the default. LogMgr hands its messages to the default log,
 * so before start they go nowhere. A Log tests the switch and the threshold without its lock, then
 * takes the lock to number, stamp and deliver the line. The file is opened by open or by the first
 * message that needs it.
 */
#include <omrin/core/log.h>

#include "core/checked.h"
#include "core/file.h"
#include "core/scoped_lock.h"
#include "core/text.h"
#include "platform/clock.h"

#include <atomic>
#include <map>
#include <string>

namespace omrin {
namespace {

constexpr size_t formatted_text_size = 65536;
constexpr int dated_header_mode = 0;
constexpr int timed_header_mode = 1;

const char* level_mark(LOG_LEVEL level) {
    switch (level) {
    case LOG_LEVEL_ERROR: return " <*> ";
    case LOG_LEVEL_WARNING: return " <!> ";
    case LOG_LEVEL_INFO: return " < > ";
    case LOG_LEVEL_DEBUG: return " <d> ";
    }
    return "";
}

std::string make_header(int mode, const platform::LocalTime& now, u32 line_number, const char* mark) {
    char header[128] = "";
    if (mode == dated_header_mode) {
        std::snprintf(header, sizeof header, "%i/%i/%i@%.2i:%.2i:%.2i(%010d)", now.year, now.month, now.day,
                      now.hour, now.minute, now.second, static_cast<int>(line_number));
        return std::string(header) + mark;
    }
    if (mode == timed_header_mode) {
        std::snprintf(header, sizeof header, "[%.2i:%.2i:%.2i] ", now.hour, now.minute, now.second);
    }
    return header;
}

} // namespace

struct LogData {
    // Read without the lock, so that a message that is dropped costs next to nothing.
    std::atomic<bool> enabled{false};
    std::atomic<int> threshold{LOG_LEVEL_INFO};
    std::atomic<bool> use_lock{true};

    // The lock guards all that follows it.
    ThreadLock lock;
    File file;
    std::string filename;
    bool open_attempted = false;
    bool append = false;
    bool to_terminal = false;
    bool to_file = true;
    int header_mode = dated_header_mode;
    u32 line_count = 0;
    LogCallback callback = nullptr;
    void* callback_user = nullptr;
    // Shared by the formatting calls of one log, so it may be written only with the lock held.
    char formatted_text[formatted_text_size] = "";

    // A message passes when its level is at most the threshold. Null text stops here, so the
    // writers below can count on having text.
    bool accepts(LOG_LEVEL level, const char* text) const { return level <= threshold && enabled && text; }

    [[nodiscard]] ScopedLock hold() { return ScopedLock(lock, use_lock); }

    // The attempt is marked even when it fails, so a bad path is not tried again on every message.
    // close clears the mark, and the next message then opens the file anew, emptied unless append
    // is set.
    void open_once() {
        if (!open_attempted && !filename.empty()) file = open_file(filename.c_str(), append ? "ab" : "wb");
        open_attempted = true;
    }

    // The callback runs with the lock held and gets the line without its line end, even when no
    // file is open. The flush hands each line to the system, so a later crash of the program does
    // not lose it.
    void deliver(const std::string& line, const char* line_end) {
        open_once();
        if (callback) callback(line.c_str(), callback_user);
        if (!file || !to_file) return;
        std::fputs(line.c_str(), file.get());
        std::fputs(line_end, file.get());
        std::fflush(file.get());
    }

    // The line number goes up in every header mode, shown or not.
    void write_line(int mode, const char* mark, const char* text) {
        const platform::LocalTime now = platform::local_time();
        deliver(make_header(mode, now, ++line_count, mark) + text, "\n");
        if (to_terminal) std::printf("\n[%.2i:%.2i:%.2i] %s", now.hour, now.minute, now.second, text);
    }

    // The line break goes in front and none follows, so a headed line that comes next carries on
    // behind this text.
    void write_bare_line(const char* text) {
        deliver(std::string("\n") + text, "");
        if (to_terminal) std::printf("\n%s", text);
    }
};

Log::Log() : data_(std::make_unique<LogData>()) {}

Log::~Log() = default;

// A file that is open stays in use; the new name counts from the first opening after close.
void Log::set_filename(const char* filename) {
    const ScopedLock held = data_->hold();
    copy_text(data_->filename, filename);
}

const char* Log::get_filename() const {
    return data_->filename.c_str();
}

// If an opening was already tried since the last close, this only stores the name and mode for the
// next one.
bool Log::open(const char* filename, bool append) {
    const ScopedLock held = data_->hold();
    copy_text(data_->filename, filename);
    data_->append = append;
    data_->open_once();
    return true;
}

bool Log::close() {
    const ScopedLock held = data_->hold();
    data_->file.reset();
    data_->open_attempted = false;
    return true;
}

void Log::enable() {
    data_->enabled = true;
}

void Log::disable() {
    data_->enabled = false;
}

void Log::send_to_terminal(bool state) {
    const ScopedLock held = data_->hold();
    data_->to_terminal = state;
}

void Log::write_to_file(bool state) {
    const ScopedLock held = data_->hold();
    data_->to_file = state;
}

void Log::set_append_mode(bool state) {
    const ScopedLock held = data_->hold();
    data_->append = state;
}

void Log::use_thread_lock(bool state) {
    data_->use_lock = state;
}

void Log::set_trace_level_threshold(LOG_LEVEL threshold) {
    data_->threshold = threshold;
}

void Log::set_trace_header_mode(int mode) {
    const ScopedLock held = data_->hold();
    data_->header_mode = mode;
}

void Log::set_trace_callback(LogCallback callback, void* user) {
    const ScopedLock held = data_->hold();
    data_->callback = callback;
    data_->callback_user = user;
}

void Log::trace(LOG_LEVEL level, const char* text) {
    if (!data_->accepts(level, text)) return;
    const ScopedLock held = data_->hold();
    data_->write_line(data_->header_mode, level_mark(level), text);
}

void Log::tracef(LOG_LEVEL level, const char* format, ...) {
    // Tested first, so that a dropped message is not formatted at all.
    if (!data_->accepts(level, format)) return;
    const ScopedLock held = data_->hold();
    OMRIN_FORMAT_ARGUMENTS(data_->formatted_text, format);
    const char* mark = level == LOG_LEVEL_DEBUG ? " <o> " : level_mark(level);
    // Formatted messages take the dated header whatever header_mode says.
    data_->write_line(dated_header_mode, mark, data_->formatted_text);
}

void Log::simple_trace(LOG_LEVEL level, const char* text) {
    if (!data_->accepts(level, text)) return;
    const ScopedLock held = data_->hold();
    data_->write_bare_line(text);
}

void Log::simple_tracef(LOG_LEVEL level, const char* format, ...) {
    if (!data_->accepts(level, format)) return;
    const ScopedLock held = data_->hold();
    OMRIN_FORMAT_ARGUMENTS(data_->formatted_text, format);
    data_->write_bare_line(data_->formatted_text);
}

// Has no lock of its own, so starting, stopping, making and killing logs must not run beside other
// calls to the manager.
struct LogMgrData {
    bool started = false;
    Log* default_log = nullptr;
    std::map<std::string, Log*> logs; // Not smart pointers: a replaced log passes to its holder.

    // A log that has been renamed is no longer under its own name.
    void forget(const Log* log) {
        for (auto entry = logs.begin(); entry != logs.end();) {
            entry = entry->second == log ? logs.erase(entry) : std::next(entry);
        }
        if (default_log == log) default_log = nullptr;
    }

    // The log leaves the map and the default slot before it is deleted, so neither is left
    // pointing at freed memory. The shrinking map is also what ends the loop in stop.
    void destroy(Log* log) {
        forget(log);
        delete log;
    }

    void trace(LOG_LEVEL level, const char* text) const {
        if (default_log) default_log->trace(level, text);
    }
};

LogMgr::LogMgr() : data_(std::make_unique<LogMgrData>()) {}

LogMgr::~LogMgr() = default;

LogMgr& LogMgr::get() {
    return *getptr();
}

LogMgr* LogMgr::getptr() {
    // Made on first use and not deleted, so code that runs while the program shuts down can still
    // reach it.
    static auto* const instance = new LogMgr();
    return instance;
}

// A second start changes nothing, not even the file name, until stop has been called.
bool LogMgr::start(const char* filename, bool enabled) {
    if (data_->started) return true;
    data_->default_log = create_log(filename ? filename : "_omrin_log.txt", enabled);
    data_->started = data_->default_log != nullptr;
    return data_->started;
}

bool LogMgr::stop() {
    if (!data_->started) return true;
    data_->destroy(data_->default_log); // Ours even if another log has since taken its name.
    while (!data_->logs.empty()) data_->destroy(data_->logs.begin()->second);
    data_->started = false;
    return true;
}

// A null name asks for the default log, which is itself null before start. The unique_ptr owns the
// log until it is registered, so running out of memory on the way frees it and gives null.
Log* LogMgr::create_log(const char* filename, bool enabled) {
    if (!filename) return data_->default_log;
    std::unique_ptr<Log> log;
    const bool made = try_allocate([&] {
        log = std::make_unique<Log>();
        log->set_filename(filename);
        data_->logs[filename] = log.get();
    });
    if (!made) return nullptr;
    if (enabled) log->enable();
    return log.release();
}

// The log is looked up by its present name; when that name is not registered, the log is left
// alone and the result is false.
bool LogMgr::kill_log(Log* log) {
    if (!log || data_->logs.erase(log->get_filename()) == 0) return false;
    data_->destroy(log);
    return true;
}

Log* LogMgr::get_default_log() const {
    return data_->default_log;
}

void LogMgr::trace(const char* text) {
    data_->trace(LOG_LEVEL_INFO, text);
}

void LogMgr::trace_warning(const char* text) {
    data_->trace(LOG_LEVEL_WARNING, text);
}

void LogMgr::trace_error(const char* text) {
    data_->trace(LOG_LEVEL_ERROR, text);
}

void LogMgr::trace_debug(const char* text) {
    data_->trace(LOG_LEVEL_DEBUG, text);
}

void LogMgr::simple_trace(const char* text) {
    if (data_->default_log) data_->default_log->simple_trace(LOG_LEVEL_INFO, text);
}

// The text is built on the stack, 65536 bytes a call, so threads do not share it. It is then
// passed on as plain text, so a percent sign from an argument is not read as a format.
void LogMgr::tracef(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) trace(text);
}

void LogMgr::tracef_warning(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) trace_warning(text);
}

void LogMgr::tracef_error(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) trace_error(text);
}

void LogMgr::tracef_debug(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) trace_debug(text);
}

void LogMgr::simple_tracef(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) simple_trace(text);
}

} // namespace omrin
