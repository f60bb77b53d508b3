#include "support/log_capture.h"

#include <algorithm>

namespace omrin::test {

LogCapture::LogCapture() {
    attach();
}

LogCapture::~LogCapture() {
    LogMgr::get().stop();
}

void LogCapture::attach() {
    LogMgr::get().start(nullptr, true);
    Log* log = LogMgr::get().get_default_log();
    log->set_filename("");
    log->set_trace_level_threshold(LOG_LEVEL_DEBUG);
    log->set_trace_callback(receive, this);
    log->enable();
}

void LogCapture::receive(const char* line, void* self) {
    // A dated header ends ") <m> ", where m marks the level.
    Line parsed{LOG_LEVEL_INFO, line};
    if (const size_t end = parsed.text.find(") <"); end != std::string::npos) {
        const size_t level = std::string_view("*! ").find(parsed.text[end + 3]);
        parsed.level = level == std::string_view::npos ? LOG_LEVEL_DEBUG : LOG_LEVEL(level + 1);
        parsed.text.erase(0, end + 6);
    }
    auto& capture = *static_cast<LogCapture*>(self);
    const std::lock_guard lock(capture.mutex_);
    capture.lines_.push_back(std::move(parsed));
}

std::vector<std::string> LogCapture::lines() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::lines(LOG_LEVEL level) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const Line& line : lines_)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool LogCapture::has(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.text.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace omrin::test
