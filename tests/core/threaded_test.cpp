// Everything here runs again under ThreadSanitizer, which sees the races that a lucky run hides.
#include "support/temp_dir.h"

#include <omrin/core/log.h>
#include <omrin/core/node.h>
#include <omrin/core/plugin_mgr.h>
#include <omrin/core/thread.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/kernel/core.h>
#include <omrin/kernel/kernel.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/model.h>
#include <omrin/scene/scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace omrin::test {
namespace {

// Must stay below 11: the log test's line pattern reads the thread's index as a single digit.
constexpr int thread_count = 8;

/// Runs `work(index)` on eight threads that start together.
template <typename Work>
void on_eight_threads(Work work) {
    // A starting gate: each thread counts itself in and yields until all eight have, so that the
    // work overlaps instead of running one thread after another.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < thread_count; ++i) {
        // The index is captured by value because the loop changes it; the rest is captured by
        // reference, which holds because the threads are joined before this function returns.
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < thread_count) std::this_thread::yield();
            work(i);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

// First in this file, so that under ThreadSanitizer, which runs only these tests, the calls really are first.
TEST(ThreadedFirstCalls, MakeOneOfEachSingleton) {
    // Sized before the threads start, so each writes to an element of its own and needs no lock.
    std::vector<std::vector<const void*>> seen(thread_count);
    on_eight_threads([&](int i) {
        seen[i] = {LogMgr::getptr(),   Kernel::get(),         PluginMgr::get(),
                   &TextureMgr::get(), &GpuProgramMgr::get(), &MaterialMgr::get()};
    });
    // Equal lists mean that all threads got the same six addresses, so no singleton was made twice
    // in the race.
    for (int i = 1; i < thread_count; ++i) EXPECT_EQ(seen[i], seen[0]) << "thread " << i;
    EXPECT_EQ(&LogMgr::get(), seen[0][0]);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives
    // none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ThreadedLogging, EightThreadsLoseAndInterleaveNothing) {
    constexpr int lines_each = 300;
    const TempDir dir;
    // Filled by the trace callback without a lock of its own, so the test also relies on the log
    // calling it for one line at a time.
    std::vector<std::string> delivered;
    LogMgr& manager = LogMgr::get();
    ASSERT_TRUE(manager.start(dir.path("threads.log").c_str(), true));
    Log& log = *manager.get_default_log();
    log.set_trace_callback(
        [](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
        &delivered);

    std::vector<std::vector<int>> ids(thread_count);
    on_eight_threads([&](int t) {
        for (int i = 0; i < lines_each; ++i) {
            // Each form takes its own path to the file: the manager's buffer, the log's, or none.
            if (i % 3 == 0) manager.tracef("thread %d line %d", t, i);
            if (i % 3 == 1) log.tracef(LOG_LEVEL_INFO, "thread %d line %d", t, i);
            if (i % 3 == 2)
                log.trace(LOG_LEVEL_INFO,
                          ("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
            ids[t].push_back(GenId());
            ids[t].push_back(GenId());
        }
    });
    // Stopped before the file is read back, so that the lines are compared with a finished log.
    manager.stop();

    const std::vector<std::string> lines = split_lines(dir.read("threads.log"));
    // Eight threads with 300 lines each make 2400; a lost line or one split in two changes the
    // count.
    ASSERT_EQ(lines.size(), size_t(thread_count * lines_each));
    // The callback must have seen the same lines in the same order as the file.
    EXPECT_EQ(delivered, lines);
    const std::regex line_form(R"(\d+/\d+/\d+@\d\d:\d\d:\d\d\((\d{10})\) < > thread (\d) line (\d+))");
    std::vector<int> next_line(thread_count, 0);
    for (size_t n = 0; n < lines.size(); ++n) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[n], parts, line_form)) << lines[n];
        // The ten-digit counter starts at 1, so the line at index 0 must carry 0000000001.
        ASSERT_EQ(std::stoi(parts[1]), int(n + 1)) << "counted in the order written";
        const int t = std::stoi(parts[2]);
        ASSERT_EQ(std::stoi(parts[3]), next_line[t]++) << "each thread's lines keep their order";
    }

    std::set<int> all;
    for (const std::vector<int>& taken : ids) {
        // Ids must not go down within a thread. Sorting would let equal ones pass; the set below
        // finds those.
        EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
        all.insert(taken.begin(), taken.end());
    }
    // Two ids for each of 2400 lines make 4800, and a repeated id would make the set smaller.
    EXPECT_EQ(all.size(), size_t(thread_count * lines_each * 2)) << "no id is given twice";
}

TEST(ThreadedFirstLines, OpenTheFileOnceForAllOfThem) {
    const TempDir dir;
    // A log can race for its first line only once, so each round takes a new log and a new file.
    for (int round = 0; round < 10; ++round) {
        const std::string name = "round" + std::to_string(round) + ".log";
        {
            // The inner scope ends the log before its file is read.
            Log log;
            log.set_filename(dir.path(name).c_str());
            log.enable();
            on_eight_threads([&](int t) { log.tracef(LOG_LEVEL_WARNING, "first line of thread %d", t); });
        }
        EXPECT_EQ(split_lines(dir.read(name)).size(), size_t(thread_count)) << "round " << round;
    }
}

// Each thread with a scene of its own, as hosts that draw on several threads have them: a camera or model
// that ends on one thread touches the lists of its own scene alone, and one that no scene lists, none.
TEST(ThreadedScenes, KeepTheirListsWhileCamerasAndModelsEndOnOtherThreads) {
    core::start(nullptr, false, nullptr, nullptr);
    constexpr int rounds = 100;
    std::vector<Scene*> scenes;
    // Scenes are made here, before the threads start, so the threads share no call that creates
    // one.
    for (int t = 0; t < thread_count; ++t) scenes.push_back(SceneMgr::get()->create_scene());
    std::vector<std::vector<Camera*>> kept(thread_count);
    on_eight_threads([&](int t) {
        Scene* own = scenes[t];
        for (int i = 0; i < rounds; ++i) {
            // Only this camera outlives the round. The other two cameras and the three models end
            // within it, which leaves 100 cameras and no models in each scene.
            kept[t].push_back(own->camera_create());
            own->camera_create()->release(); // ends while listed
            own->model_create()->release();
            EXPECT_TRUE(own->model_kill(nullptr, own->model_create()));
            (new Camera)->release();
            (new Model)->release();
        }
    });

    for (int t = 0; t < thread_count; ++t) {
        SCOPED_TRACE("scene " + std::to_string(t));
        ASSERT_EQ(scenes[t]->camera_get_num(), size_t(rounds));
        // The list must also keep the order of creation, though other cameras came and went
        // between those kept.
        for (int i = 0; i < rounds; ++i) EXPECT_EQ(scenes[t]->camera_get_by_index(size_t(i)), kept[t][i]);
        EXPECT_EQ(scenes[t]->model_get_num(), 0u);
        scenes[t]->camera_kill_all(nullptr);
        EXPECT_TRUE(SceneMgr::get()->kill_scene(nullptr, scenes[t]));
    }
    core::stop(nullptr);
}

TEST(ThreadedRecords, TellThreadsApart) {
    const Thread here;
    Thread there;
    auto* node = new Node();
    // Starts as true, so that the false expected below can only come from the other thread's
    // check.
    bool node_is_theirs = true;
    std::thread([&] {
        // Makes the record stand for the calling thread; it was constructed on the test's thread.
        there.update();
        // Joined at once, so the result is written before the test reads it.
        node_is_theirs = node->check_thread();
    }).join();
    EXPECT_EQ(here, Thread());
    EXPECT_NE(here, there);
    EXPECT_FALSE(node_is_theirs);
    EXPECT_TRUE(node->check_thread());
    node->release();
}

TEST(ThreadedLocks, AreRecursiveAndFreeAfterAsManyReleases) {
    ThreadLock lock;
    // Two acquires on one thread must not block, and need two releases. Were the lock still held
    // afterwards, the eight threads below would wait for ever.
    lock.acquire();
    lock.acquire();
    lock.release();
    lock.release();
    int counter = 0;
    on_eight_threads([&](int) {
        for (int i = 0; i < 1000; ++i) {
            lock.acquire();
            // A plain int, guarded by the lock alone: without exclusion, increments would be lost
            // and the sum fall short of 8000.
            ++counter;
            lock.release();
        }
    });
    EXPECT_EQ(counter, thread_count * 1000);
}

} // namespace
} // namespace omrin::test
