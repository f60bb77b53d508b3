#include <omrin/devices/keyboard.h>

#include <gtest/gtest.h>

namespace omrin::test {
namespace {

TEST(LinuxKeyboard, UpdateSaysThereIsNoKeyboardAndKeepsTheCopy) {
    Keyboard keyboard;
    keyboard.init();
    keyboard.set_key_state(KEY_A, 1);
    EXPECT_FALSE(keyboard.update_key_buffer());
    EXPECT_TRUE(keyboard.is_key_down(KEY_A));
}

} // namespace
} // namespace omrin::test
