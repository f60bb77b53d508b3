// The system's side of the keyboard.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

constexpr size_t num_virtual_keys = 256;

/// Fills `state` with the keyboard state of the calling thread's message queue, one byte per virtual key.
/// False, leaving `state` unchanged, when the system cannot tell.
bool read_keyboard_state(u8 (&state)[num_virtual_keys]);

} // namespace omrin
