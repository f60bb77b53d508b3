#pragma once

#include <omrin/core/log.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace omrin::test {

/// Collects what the library logs, at every level, in place of the log file. Starts the log manager if
/// nobody has, and stops it again.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Listens to the present default log. Needed again after the library has been restarted.
    void attach();

    /// The texts so far, without header and level mark.
    std::vector<std::string> lines() const;
    std::vector<std::string> lines(LOG_LEVEL level) const;

    /// Whether a line holds this text.
    bool has(std::string_view text) const;

    void clear();

private:
    struct Line {
        LOG_LEVEL level;
        std::string text;
    };

    static void receive(const char* line, void* self);

    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace omrin::test
