/*
 * Tests the log on its own and then the manager that holds the default log, by writing lines and
 * matching the file or what the callback received. Dates vary between runs, so the expected text
 * is a regular expression built around a shared header pattern. The Logs tests read the file
 * without closing the log first, so an accepted line must have reached it when the call returns.
 * The manager is one shared object, so its fixture stops it after a test.
 */
#include "support/temp_dir.h"

#include <omrin/core/log.h>
#include <omrin/kernel/core.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace omrin::test {
namespace {

// GoogleTest's own regular expressions, which it uses on Windows, know no counts or groups.
MATCHER_P(MatchesRegex, pattern, "matches " + std::string(pattern)) {
    // The whole text must match, so an unexpected line fails the test; ContainsRegex below serves
    // for a single detail such as a counter.
    return std::regex_match(std::string(arg), std::regex(pattern));
}

MATCHER_P(ContainsRegex, pattern, "contains " + std::string(pattern)) {
    return std::regex_search(std::string(arg), std::regex(pattern));
}

// The ten digits in brackets are the line counter. Its value is left open here and checked
// separately where it matters.
const std::string dated = R"(\d{4}/\d{1,2}/\d{1,2}@\d\d:\d\d:\d\d\(\d{10}\))";

/// One enabled log of its own, writing to a file of its own.
class Logs : public testing::Test {
protected:
    Logs() {
        log.set_filename(file.c_str());
        log.enable();
    }

    std::string text() const { return dir.read("test.log"); }

    TempDir dir;
    // Built from dir, so it must stay declared after it. The log comes last and is therefore
    // destroyed before its directory.
    const std::string file = dir.path("test.log");
    Log log;
};

TEST_F(Logs, AcceptLevelsUpToTheThresholdAndMarkEach) {
    log.trace(LOG_LEVEL_DEBUG, "hidden");
    log.tracef(LOG_LEVEL_DEBUG, "%s", "hidden");
    EXPECT_EQ(text(), "") << "the threshold starts at info";

    log.set_trace_level_threshold(LOG_LEVEL_DEBUG);
    log.trace(LOG_LEVEL_ERROR, "e");
    log.trace(LOG_LEVEL_WARNING, "w");
    log.trace(LOG_LEVEL_INFO, "i");
    log.trace(LOG_LEVEL_DEBUG, "d");
    log.tracef(LOG_LEVEL_DEBUG, "%c", 'f');
    // Neither level 7 nor a null text may leave a line, as the pattern below ends with the f of
    // tracef().
    log.trace(LOG_LEVEL(7), "unmarked");
    log.trace(LOG_LEVEL_INFO, nullptr);

    const std::string& d = dated;
    // tracef() marks a debug line with <o> where trace() uses <d>.
    EXPECT_THAT(text(), MatchesRegex(d + " <\\*> e\n" + d + " <!> w\n" + d + " < > i\n" + d + " <d> d\n" + d +
                                     " <o> f\n"));
    // The first accepted line is number 1, so the hidden ones took no number.
    EXPECT_THAT(text(), ContainsRegex(R"(\(0000000001\) <\*> e\n)"));
}

TEST_F(Logs, HeaderModesShapeTraceButNotTracef) {
    // Mode 1 shortens the header to the time and mode 2 drops it, while tracef() keeps the dated
    // one. Its number is 2 because the timed line was counted, though it shows no number.
    log.set_trace_header_mode(1);
    log.trace(LOG_LEVEL_INFO, "timed");
    log.tracef(LOG_LEVEL_INFO, "%s", "still dated");
    log.set_trace_header_mode(2);
    log.trace(LOG_LEVEL_INFO, "bare");
    EXPECT_THAT(text(), MatchesRegex(R"(\[\d\d:\d\d:\d\d\] timed\n)" + dated + " < > still dated\nbare\n"));
    EXPECT_THAT(text(), ContainsRegex(R"(\(0000000002\) < > still dated)")) << "every trace is counted";
}

TEST_F(Logs, OpenTheFileAtTheFirstLineAndAgainAfterClose) {
    log.disable();
    log.trace(LOG_LEVEL_INFO, "dropped");
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was accepted, so nothing was opened";

    log.enable();
    log.trace(LOG_LEVEL_INFO, "one");
    // After a close the next accepted line opens the file anew. Without append mode that empties
    // it, so "one" is lost; with append mode "three" follows "two".
    log.close();
    log.trace(LOG_LEVEL_INFO, "two");
    EXPECT_THAT(text(), MatchesRegex(dated + " < > two\n")) << "closing empties it at the next line";

    log.close();
    log.set_append_mode(true);
    log.trace(LOG_LEVEL_INFO, "three");
    EXPECT_THAT(text(), MatchesRegex(dated + " < > two\n" + dated + " < > three\n"));
}

TEST_F(Logs, SimpleLinesStartWithALineEndAndAreNotCounted) {
    log.trace(LOG_LEVEL_INFO, "first");
    log.simple_trace(LOG_LEVEL_INFO, "simple");
    log.simple_tracef(LOG_LEVEL_INFO, "%d", 42);
    log.trace(LOG_LEVEL_INFO, "second");
    // Simple lines put the line end in front and none behind, so the next dated header follows 42
    // directly.
    EXPECT_THAT(text(), MatchesRegex(dated + " < > first\n\nsimple\n42" + dated + " < > second\n"));
    EXPECT_THAT(text(), ContainsRegex(R"(\(0000000002\) < > second)"));
}

TEST_F(Logs, FeedTheCallbackEvenWithoutAFile) {
    std::vector<std::string> lines;
    // The path runs through directories that do not exist, so opening fails. The lines must reach
    // the callback all the same, without a line end behind them.
    log.set_filename((file + "/cannot/be/opened").c_str());
    log.set_trace_callback(
        [](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
        &lines);
    log.trace(LOG_LEVEL_WARNING, "seen");
    log.simple_trace(LOG_LEVEL_INFO, "bare");
    log.set_trace_callback(nullptr, nullptr);
    log.trace(LOG_LEVEL_INFO, "unseen");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], MatchesRegex(dated + " <!> seen"));
    EXPECT_EQ(lines[1], "\nbare");
}

/// The manager, started and stopped by each test.
class LogManager : public testing::Test {
protected:
    // A test may have stopped the manager already; stopping it once more still succeeds.
    ~LogManager() override { manager.stop(); }

    LogMgr& manager = LogMgr::get();
};

TEST_F(LogManager, StartsOnceWithADefaultLogAndStopsAll) {
    EXPECT_EQ(manager.get_default_log(), nullptr);
    EXPECT_TRUE(manager.start(nullptr, false));
    Log* first = manager.get_default_log();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->get_filename(), "_omrin_log.txt");
    EXPECT_TRUE(manager.start("other.txt", true));
    EXPECT_EQ(manager.get_default_log(), first) << "a second start changes nothing";
    // Without a name, create_log() gives back the default log and makes no second one.
    EXPECT_EQ(manager.create_log(nullptr, true), first);

    EXPECT_TRUE(manager.stop());
    EXPECT_EQ(manager.get_default_log(), nullptr);
    EXPECT_TRUE(manager.stop());
    EXPECT_TRUE(manager.start("again.txt", false));
    EXPECT_STREQ(manager.get_default_log()->get_filename(), "again.txt");
}

TEST_F(LogManager, KillsOnlyTheLogsItHolds) {
    manager.start(nullptr, false);
    Log* extra = manager.create_log("extra.txt", true);
    EXPECT_FALSE(manager.kill_log(nullptr));
    // This log has a file name but was not made by the manager, so kill_log() must refuse it and
    // leave it to this scope, which destroys it.
    Log stranger;
    stranger.set_filename("stranger.txt");
    EXPECT_FALSE(manager.kill_log(&stranger));
    EXPECT_TRUE(manager.kill_log(extra));
    // The default log can be killed like another; with none left, trace() has to drop its line.
    EXPECT_TRUE(manager.kill_log(manager.get_default_log()));
    EXPECT_EQ(manager.get_default_log(), nullptr);
    manager.trace("nowhere to go");
}

TEST_F(LogManager, FormatsIntoTheDefaultLogCutAt65535Characters) {
    std::vector<std::string> lines;
    manager.start(nullptr, true);
    Log& log = *manager.get_default_log();
    // With an empty name no file is written, and the lines are judged by the callback.
    log.set_filename("");
    log.set_trace_level_threshold(LOG_LEVEL_DEBUG);
    // Mode 2 drops the header for the manager's tracef() too, unlike the log's own tracef().
    log.set_trace_header_mode(2);
    log.set_trace_callback(
        [](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
        &lines);

    // A null format or text adds no line, which the count of four below relies on.
    manager.tracef(nullptr);
    manager.trace(nullptr);
    // Of the 70000 characters the first 65535 are kept and the rest is dropped, not carried over
    // to a second line.
    const std::string long_text(70000, 'x');
    manager.tracef("%s", long_text.c_str());
    manager.tracef_debug("%d", 4);
    core::log_trace_error("plain");
    manager.simple_tracef("%s", "simple");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], long_text.substr(0, 65535));
    EXPECT_EQ(lines[1], "4") << "the manager's lines follow the header mode";
    EXPECT_EQ(lines[2], "plain");
    EXPECT_EQ(lines[3], "\nsimple");
}

} // namespace
} // namespace omrin::test
