// The bytes that the heap holds, counted for the whole process: the library, the driver and the runtime
// allocate through the malloc family of this program.
#pragma once

#include <cstddef>

namespace omrin::bench {

/// The bytes held now.
std::size_t heap_in_use();

/// The most held since the last call, which starts a new watch.
std::size_t heap_peak_restart();

} // namespace omrin::bench
