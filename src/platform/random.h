// The C runtime's random numbers, at one width whatever its RAND_MAX.
#pragma once

#include <cstdlib>

namespace omrin::platform {

/// Windows gives 15 bits, so that is what every build uses.
constexpr int random_range = 1 << 15;

inline void seed_random(unsigned seed) {
    std::srand(seed);
}

/// From 0 to `random_range` - 1.
inline int next_random() {
    return std::rand() % random_range;
}

} // namespace omrin::platform
