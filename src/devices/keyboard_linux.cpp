// The check build runs with no display and so has no keyboard.
#include "devices/keyboard_state.h"

namespace omrin {

bool read_keyboard_state(u8 (&)[num_virtual_keys]) {
    return false;
}

} // namespace omrin
