/*
 * Keeps a snapshot of the keyboard, one byte per virtual key, and a map from key codes to virtual
 * keys. init() fills the map; until then no key code is recognized, though the calls that take
 * virtual keys work. update_key_buffer() refreshes the snapshot from the system, the setters write
 * into it, and the queries read only the snapshot, so they show nothing newer than the last of
 * these.
 */
#include <omrin/devices/keyboard.h>

#include "devices/keyboard_state.h"

#include <cstring>
#include <iterator>
#include <map>

namespace omrin {

struct KeyboardData {
    u8 key_buffer[num_virtual_keys] = {};
    std::map<KeyCode, u32> key_map;

    // The code's virtual key, or none for a code without a mapping.
    const u32* virtual_key(KeyCode code) const {
        // Uses find, because operator[] would add an unknown code with virtual key 0.
        const auto found = key_map.find(code);
        return found == key_map.end() ? nullptr : &found->second;
    }
};

namespace {

struct KeyMapping {
    KeyCode code;
    u32 virtual_key;
};

// clang-format off
constexpr KeyMapping key_table[] = {
    {KEY_1, 0x31}, {KEY_2, 0x32}, {KEY_3, 0x33}, {KEY_4, 0x34}, {KEY_5, 0x35},
    {KEY_6, 0x36}, {KEY_7, 0x37}, {KEY_8, 0x38}, {KEY_9, 0x39}, {KEY_0, 0x30},
    {KEY_Q, 'Q'}, {KEY_W, 'W'}, {KEY_E, 'E'}, {KEY_R, 'R'}, {KEY_T, 'T'}, {KEY_Y, 'Y'}, {KEY_U, 'U'},
    {KEY_I, 'I'}, {KEY_O, 'O'}, {KEY_P, 'P'}, {KEY_A, 'A'}, {KEY_S, 'S'}, {KEY_D, 'D'}, {KEY_F, 'F'},
    {KEY_G, 'G'}, {KEY_H, 'H'}, {KEY_J, 'J'}, {KEY_K, 'K'}, {KEY_L, 'L'}, {KEY_Z, 'Z'}, {KEY_X, 'X'},
    {KEY_C, 'C'}, {KEY_V, 'V'}, {KEY_B, 'B'}, {KEY_N, 'N'}, {KEY_M, 'M'},
    {KEY_F1, 0x70}, {KEY_F2, 0x71}, {KEY_F3, 0x72}, {KEY_F4, 0x73}, {KEY_F5, 0x74},
    {KEY_F6, 0x75}, {KEY_F7, 0x76}, {KEY_F8, 0x77}, {KEY_F9, 0x78}, {KEY_F10, 0x79},
    {KEY_F11, 0x7A}, {KEY_F12, 0x7B}, {KEY_F13, 0x7C}, {KEY_F14, 0x7D}, {KEY_F15, 0x7E},
    // The numeric-pad digits share the top-row digits' virtual keys, as hosts have always read them.
    {KEY_NUMPAD7, 0x37}, {KEY_NUMPAD8, 0x38}, {KEY_NUMPAD9, 0x39}, {KEY_NUMPAD4, 0x34}, {KEY_NUMPAD5, 0x35},
    {KEY_NUMPAD6, 0x36}, {KEY_NUMPAD1, 0x31}, {KEY_NUMPAD2, 0x32}, {KEY_NUMPAD3, 0x33}, {KEY_NUMPAD0, 0x30},
    {KEY_ESCAPE, 0x1B}, {KEY_BACKSPACE, 0x08}, {KEY_TAB, 0x09}, {KEY_ENTER, 0x0D}, {KEY_SPACE, 0x20},
    {KEY_LSHIFT, 0xA0}, {KEY_RSHIFT, 0xA1}, {KEY_LCONTROL, 0xA2}, {KEY_RCONTROL, 0xA3},
    {KEY_LALT, 0xA4}, {KEY_RALT, 0xA5}, {KEY_LWIN, 0x5B}, {KEY_RWIN, 0x5C},
    {KEY_HOME, 0x24}, {KEY_UP, 0x26}, {KEY_PAGEUP, 0x21}, {KEY_LEFT, 0x25}, {KEY_RIGHT, 0x27},
    {KEY_END, 0x23}, {KEY_DOWN, 0x28}, {KEY_PAGEDOWN, 0x22}, {KEY_INSERT, 0x2D}, {KEY_DELETE, 0x2E},
};
// clang-format on
static_assert(std::size(key_table) == 84);

// The high bit tells whether a key is down. Windows keeps the toggle state in the low bit, so 0x01
// is a key that is up and 0x81 one that is down.
constexpr u8 key_down = 0x80;

bool in_range(int virtual_key) {
    return virtual_key >= 0 && virtual_key < int(num_virtual_keys);
}

} // namespace

Keyboard::Keyboard() : data_(std::make_unique<KeyboardData>()) {}

Keyboard::~Keyboard() = default;

bool Keyboard::init() {
    // insert() keeps an entry that exists, so calling init() again changes nothing.
    for (const KeyMapping& mapping : key_table) data_->key_map.insert({mapping.code, mapping.virtual_key});
    return true;
}

// On failure the earlier snapshot stays, and with it what the setters wrote. A successful read
// replaces both.
bool Keyboard::update_key_buffer() {
    return read_keyboard_state(data_->key_buffer);
}

bool Keyboard::clear_key_buffer() {
    std::memset(data_->key_buffer, 0, sizeof data_->key_buffer);
    return true;
}

// Codes that share a virtual key read alike: KEY_7 and KEY_NUMPAD7 both look at 0x37, so either
// one is down when the other is.
bool Keyboard::is_key_down(KeyCode code) const {
    const u32* virtual_key = data_->virtual_key(code);
    return virtual_key && is_key_down_raw(*virtual_key);
}

bool Keyboard::set_key_state(KeyCode code, char state) {
    // A code without a mapping has no key of its own: writing one shared byte for all of them would make
    // every such code read as down.
    const u32* virtual_key = data_->virtual_key(code);
    return virtual_key && set_virtual_key_state(int(*virtual_key), state);
}

bool Keyboard::is_key_down_raw(unsigned int virtual_key) const {
    // The range is tested first, so a key outside the buffer reads as up and is never used as an
    // index.
    return virtual_key < num_virtual_keys && (data_->key_buffer[virtual_key] & key_down) != 0;
}

bool Keyboard::set_virtual_key_state(int virtual_key, char state) {
    if (!in_range(virtual_key)) return false;
    // Any state but 0 is stored as the down bit itself. Storing the caller's value, say 1, would
    // leave the key reading as up.
    data_->key_buffer[virtual_key] = state ? key_down : 0;
    return true;
}

bool Keyboard::is_virtual_key_down(int virtual_key) const {
    // Negative keys are turned away before the conversion to unsigned.
    return in_range(virtual_key) && is_key_down_raw(unsigned(virtual_key));
}

} // namespace omrin
