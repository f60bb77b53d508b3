// Arithmetic, conversion and allocation on numbers that come from a caller or a file.
#pragma once

#include <omrin/core/base.h>

#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace omrin {

/// The product of two or more sizes, or nothing when it overflows.
template <typename... Sizes>
constexpr std::optional<size_t> checked_multiply(size_t a, size_t b, Sizes... more) {
    if (b != 0 && a > std::numeric_limits<size_t>::max() / b) return std::nullopt;
    if constexpr (sizeof...(more) == 0) {
        return a * b;
    } else {
        return checked_multiply(a * b, static_cast<size_t>(more)...);
    }
}

/// The sum of two sizes, or nothing when it overflows.
constexpr std::optional<size_t> checked_add(size_t a, size_t b) {
    if (a > std::numeric_limits<size_t>::max() - b) return std::nullopt;
    return a + b;
}

/// Whether `count` elements from `start` lie within `size`.
constexpr bool fits_range(size_t start, size_t count, size_t size) {
    return start <= size && count <= size - start;
}

/// Truncates towards zero like a cast, but stops at the integer's limits and turns NaN into 0.
template <typename Int, typename Float>
Int saturate_cast(Float value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    using Limits = std::numeric_limits<Int>;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<Float>(Limits::min())) return Limits::min();
    if (value >= static_cast<Float>(Limits::max())) return Limits::max();
    return static_cast<Int>(value);
}

/// Runs something that allocates. False when it ran out of memory or asked a container for too much.
template <typename Action>
bool try_allocate(Action&& action) {
    try {
        action();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace omrin
