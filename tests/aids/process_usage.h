// What the test process holds of the system, for telling whether repeated work leaks.
#pragma once

#include <cstddef>

namespace omrin::test {

struct ProcessUsage {
    bool memory_measured =
        false;               ///< False where a sanitizer's own heap would hide a leak; its checker does not.
    size_t memory_bytes = 0; ///< Private bytes (or the commit charge) on Windows, the resident set elsewhere.
    long threads = 0;
    long gdi_objects = 0;  ///< Windows only; 0 elsewhere and where the system does not count them.
    long user_objects = 0; ///< Windows only; 0 elsewhere and where the system does not count them.
};

ProcessUsage process_usage();

} // namespace omrin::test
