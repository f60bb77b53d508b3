// Bounded copying, formatting and comparing of C strings.
#pragma once

#include <omrin/core/base.h>

#include <cstdarg>
#include <iterator>
#include <string>
#include <string_view>

namespace omrin {

/// Copies as much of the text as fits and terminates it. A null text or buffer, or size 0, changes nothing.
/// The text may lie inside the buffer.
void copy_text(char* buffer, size_t size, const char* text);

template <size_t Size>
void copy_text(char (&buffer)[Size], const char* text) {
    copy_text(buffer, Size, text);
}

/// What a text setter does: null keeps the value.
inline void copy_text(std::string& field, const char* text) {
    if (text) field = text;
}

/// Formats as much as fits and terminates it. A null or unusable format gives the empty string.
void format_text(char* buffer, size_t size, const char* format, va_list arguments) OMRIN_PRINTF(3, 0);

/// In a printf-style function: formats its own arguments into a char array. A macro, because only that
/// function can call va_start.
#define OMRIN_FORMAT_ARGUMENTS(array, format)                                                                \
    do {                                                                                                     \
        va_list arguments;                                                                                   \
        va_start(arguments, format);                                                                         \
        format_text(array, std::size(array), format, arguments);                                             \
        va_end(arguments);                                                                                   \
    } while (false)

/// Folds the ASCII letters only, whatever the host's locale.
bool equals_ignoring_case(std::string_view a, std::string_view b);

} // namespace omrin
