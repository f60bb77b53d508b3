#include <omrin/devices/keyboard.h>

#include "support/host_window.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace omrin::test {
namespace {

// Injected input reaches the thread's key state once its messages have been taken from the queue. Other
// programs on the same desktop may take the focus in between, so the key goes again until it has arrived.
void press(HWND window, BYTE virtual_key, bool down) {
    MSG message;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SetForegroundWindow(window);
        SetFocus(window);
        keybd_event(virtual_key, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
        for (int round = 0; round < 10; ++round) {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            if (((GetKeyState(virtual_key) & 0x8000) != 0) == down) return;
            Sleep(10);
        }
    }
}

class Win32Keyboard : public testing::Test {
protected:
    Win32Keyboard() { keyboard.init(); }

    void press(BYTE virtual_key, bool down) { test::press(*host.handle(), virtual_key, down); }

    HostWindow host{16, 16};
    Keyboard keyboard;
};

TEST_F(Win32Keyboard, InjectedKeysAreSeenAfterTheUpdate) {
    press('A', true);
    press(VK_LSHIFT, true);
    EXPECT_FALSE(keyboard.is_key_down(KEY_A));
    ASSERT_TRUE(keyboard.update_key_buffer());
    EXPECT_TRUE(keyboard.is_key_down(KEY_A));
    EXPECT_TRUE(keyboard.is_key_down(KEY_LSHIFT));
    EXPECT_FALSE(keyboard.is_key_down(KEY_B));

    press('A', false);
    press(VK_LSHIFT, false);
    EXPECT_TRUE(keyboard.is_key_down(KEY_A));
    ASSERT_TRUE(keyboard.update_key_buffer());
    EXPECT_FALSE(keyboard.is_key_down(KEY_A));
    EXPECT_FALSE(keyboard.is_key_down(KEY_LSHIFT));
}

TEST_F(Win32Keyboard, AnUpdateReplacesStatesSetByTheHost) {
    keyboard.set_key_state(KEY_Z, 1);
    ASSERT_TRUE(keyboard.update_key_buffer());
    EXPECT_FALSE(keyboard.is_key_down(KEY_Z));
}

} // namespace
} // namespace omrin::test
