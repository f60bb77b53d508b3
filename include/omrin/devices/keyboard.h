/// \file
/// The keyboard, read by the library's own key codes.
#pragma once

#include <omrin/core/base.h>

#include <memory>

namespace omrin {

struct KeyboardData;

/// A key, by the PC keyboard's scan code (set 1), with 128 added for the extended keys that follow the 0xE0
/// prefix. F13 to F15 are numbered on from F11 and F12, which is not what keyboards with those keys send.
enum KeyCode : int {
    KEY_ESCAPE = 1,
    KEY_1 = 2,
    KEY_2 = 3,
    KEY_3 = 4,
    KEY_4 = 5,
    KEY_5 = 6,
    KEY_6 = 7,
    KEY_7 = 8,
    KEY_8 = 9,
    KEY_9 = 10,
    KEY_0 = 11,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_Q = 16,
    KEY_W = 17,
    KEY_E = 18,
    KEY_R = 19,
    KEY_T = 20,
    KEY_Y = 21,
    KEY_U = 22,
    KEY_I = 23,
    KEY_O = 24,
    KEY_P = 25,
    KEY_ENTER = 28,
    KEY_LCONTROL = 29,
    KEY_A = 30,
    KEY_S = 31,
    KEY_D = 32,
    KEY_F = 33,
    KEY_G = 34,
    KEY_H = 35,
    KEY_J = 36,
    KEY_K = 37,
    KEY_L = 38,
    KEY_LSHIFT = 42,
    KEY_Z = 44,
    KEY_X = 45,
    KEY_C = 46,
    KEY_V = 47,
    KEY_B = 48,
    KEY_N = 49,
    KEY_M = 50,
    KEY_RSHIFT = 54,
    KEY_LALT = 56,
    KEY_SPACE = 57,
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F3 = 61,
    KEY_F4 = 62,
    KEY_F5 = 63,
    KEY_F6 = 64,
    KEY_F7 = 65,
    KEY_F8 = 66,
    KEY_F9 = 67,
    KEY_F10 = 68,
    KEY_NUMPAD7 = 71,
    KEY_NUMPAD8 = 72,
    KEY_NUMPAD9 = 73,
    KEY_NUMPAD4 = 75,
    KEY_NUMPAD5 = 76,
    KEY_NUMPAD6 = 77,
    KEY_NUMPAD1 = 79,
    KEY_NUMPAD2 = 80,
    KEY_NUMPAD3 = 81,
    KEY_NUMPAD0 = 82,
    KEY_F11 = 87,
    KEY_F12 = 88,
    KEY_F13 = 89,
    KEY_F14 = 90,
    KEY_F15 = 91,
    KEY_RCONTROL = 157,
    KEY_RALT = 184,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGEUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGEDOWN = 209,
    KEY_INSERT = 210,
    KEY_DELETE = 211,
    KEY_LWIN = 219,
    KEY_RWIN = 220,
};

/// A copy of the keyboard's state, one byte for each Windows virtual key (0 to 255), and a table from key
/// codes to virtual keys.
///
/// The host refreshes the copy once a frame with `update_key_buffer`, or writes it itself from its own window
/// messages; every query reads the copy, never the live keyboard. A byte whose high bit (0x80) is set means
/// that key is down. No lock: use one keyboard from one thread.
///
/// The numeric-pad digits map to the virtual keys of the top-row digits (0x30 to 0x39), not to those of the
/// numeric pad, so `KEY_NUMPAD7` and `KEY_7` are one key here.
class OMRIN_API Keyboard {
public:
    /// Every key up, and no code mapped until `init`.
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    /// Loads the table of the 84 key codes. A second call changes nothing. Always true.
    bool init();

    /// Copies the keyboard state of the calling thread's message queue, so call it on the thread that pumps
    /// the host window's messages. False, with the copy unchanged, when the system cannot tell the state,
    /// which is always so in the Linux build.
    bool update_key_buffer();

    /// Every key up. Always true.
    bool clear_key_buffer();

    /// Whether the copy holds the code's key as down. False for a code without a mapping, and for every
    /// code before `init`.
    bool is_key_down(KeyCode code) const;

    /// Marks the code's key down for a non-zero state, up for zero. False, changing nothing, for a code
    /// without a mapping.
    bool set_key_state(KeyCode code, char state);

    /// Whether the copy holds this virtual key as down. False from 256 on.
    bool is_key_down_raw(unsigned int virtual_key) const;

    /// Marks the virtual key down for a non-zero state, up for zero. False, changing nothing, outside 0 to
    /// 255.
    bool set_virtual_key_state(int virtual_key, char state);

    /// The same as `is_key_down_raw`; false outside 0 to 255.
    bool is_virtual_key_down(int virtual_key) const;

private:
    std::unique_ptr<KeyboardData> data_;
};

} // namespace omrin
