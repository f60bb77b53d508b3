#include "devices/keyboard_state.h"

#include <windows.h>

#include <cstring>

namespace omrin {

bool read_keyboard_state(u8 (&state)[num_virtual_keys]) {
    // Read into a copy, so that a refusal leaves the caller's state as it was.
    BYTE read[num_virtual_keys] = {};
    if (!GetKeyboardState(read)) return false;
    std::memcpy(state, read, sizeof read);
    return true;
}

} // namespace omrin
