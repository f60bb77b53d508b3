/*
 * Measures a 50 ms sleep with a Timer, accepting 49 ms as the least reading, and checks that
 * reset() starts the count again.
 */
#include <omrin/core/thread.h>
#include <omrin/core/timer.h>

#include <gtest/gtest.h>

namespace omrin::test {
namespace {

TEST(Timers, MeasureSleepsAndStartAgainAtReset) {
    Timer timer;
    ThreadSleep(50);
    const unsigned long slept = timer.getMilliseconds();
    EXPECT_GE(slept, 49u);
    EXPECT_LT(slept, 5000u);
    // Read after the milliseconds, so it cannot be smaller.
    EXPECT_GE(timer.getMicroseconds(), slept * 1000);
    timer.reset();
    EXPECT_LT(timer.getMilliseconds(), slept);
    EXPECT_LT(timer.getMillisecondsCPU(), 1000u);
}

} // namespace
} // namespace omrin::test
