#include <omrin/devices/webcam.h>

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <thread>

namespace omrin::test {
namespace {

// Runs the body on a thread of its own, whose COM state nothing else has touched.
template <class Body>
void on_fresh_thread(Body body) {
    std::thread(body).join();
}

TEST(WebcamCom, LeavesNoApartmentBehindWhenThereIsNoDevice) {
    on_fresh_thread([] {
        LogCapture log;
        {
            WebcamWin32 webcam;
            EXPECT_FALSE(webcam.initialize());
            EXPECT_FALSE(webcam.initialize());
            EXPECT_FALSE(webcam.start(1));
        }
        // S_OK: a new join, so the webcam balanced each of its own.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

TEST(WebcamCom, TerminateLeavesTheApartmentItJoined) {
    on_fresh_thread([] {
        LogCapture log;
        WebcamWin32 webcam;
        webcam.initialize();
        webcam.terminate();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

} // namespace
} // namespace omrin::test
