/// \file
/// What every other header stands on: the export macro and the sized integer names.
#pragma once

#include <cstddef>
#include <cstdint>

/// Marks a class or function that the library exports.
#if !defined(_WIN32)
#define OMRIN_API __attribute__((visibility("default")))
#elif defined(OMRIN_BUILDING_LIBRARY)
#define OMRIN_API __declspec(dllexport)
#else
#define OMRIN_API __declspec(dllimport)
#endif

/// Marks the two entry points that a plug-in library exports.
#if defined(_WIN32)
#define OMRIN_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define OMRIN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

/// Has the compiler check the arguments of a printf-style operation. Positions count from 1, `this` included.
#if defined(__clang__)
#define OMRIN_PRINTF(format_at, arguments_at) __attribute__((format(printf, format_at, arguments_at)))
#elif defined(__GNUC__)
#define OMRIN_PRINTF(format_at, arguments_at) __attribute__((format(gnu_printf, format_at, arguments_at)))
#else
#define OMRIN_PRINTF(format_at, arguments_at)
#endif

/// Everything the library offers.
namespace omrin {

using std::size_t;

using u8 = std::uint8_t;   ///< Unsigned, 8 bits.
using u16 = std::uint16_t; ///< Unsigned, 16 bits.
using u32 = std::uint32_t; ///< Unsigned, 32 bits.
using u64 = std::uint64_t; ///< Unsigned, 64 bits.
using i32 = std::int32_t;  ///< Signed, 32 bits.
using i64 = std::int64_t;  ///< Signed, 64 bits.

} // namespace omrin
