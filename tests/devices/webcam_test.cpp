// What a host sees of the webcam on a machine without any capture device, which the check build always is.
#include <omrin/devices/webcam.h>

#include "support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace omrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class WebcamWithoutDevice : public testing::Test {
protected:
    LogCapture log;
    WebcamWin32 webcam;
};

TEST_F(WebcamWithoutDevice, IsAWebcamNode) {
    EXPECT_EQ(webcam.get_type(), NODE_TYPE_WEBCAM_WIN32);
    EXPECT_TRUE(webcam.is_type_of(NODE_TYPE_NODE));
}

TEST_F(WebcamWithoutDevice, FindsNothingAndSaysWhyEachStartFails) {
    EXPECT_FALSE(webcam.initialize());
    EXPECT_EQ(webcam.get_num_webcams(), 0u);
    EXPECT_THAT(log.lines(), IsEmpty());

    EXPECT_FALSE(webcam.start(1));
    EXPECT_FALSE(webcam.start(-3));
    EXPECT_FALSE(webcam.start(0));
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR),
                ElementsAre("[Webcam module] - found 0 capture device. Unable to start device 1",
                            "[Webcam module] - found 0 capture device. Unable to start device -3",
                            "[Webcam module] - found 0 capture device. Unable to start device 0"));
    EXPECT_STREQ(webcam.get_device_name(), "");
}

TEST_F(WebcamWithoutDevice, GrabsNothingAndStopsQuietly) {
    for (int round = 0; round < 2; ++round) {
        webcam.start(1);
        EXPECT_FALSE(webcam.grab_frame());
        EXPECT_EQ(webcam.get_frame(), nullptr);
        EXPECT_EQ(webcam.get_frame_width(), 0);
        EXPECT_EQ(webcam.get_frame_height(), 0);
        log.clear();
        EXPECT_TRUE(webcam.stop());
        EXPECT_THAT(log.lines(), IsEmpty());
    }
    EXPECT_TRUE(webcam.terminate());
    EXPECT_TRUE(webcam.terminate());
}

} // namespace
} // namespace omrin::test
