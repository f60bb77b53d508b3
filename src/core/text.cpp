/*
 * Does the bounded text work in the caller's own memory, without allocating.
 */
#include "core/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace omrin {
namespace {

char to_lower(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

} // namespace

void copy_text(char* buffer, size_t size, const char* text) {
    // Size 0 has to leave here, or size - 1 below would wrap to a huge limit. With size 4,
    // "abcdef" is cut to "abc" and its terminator.
    if (!buffer || size == 0 || !text) return;
    size_t length = 0;
    while (length < size - 1 && text[length] != '\0') ++length;
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
}

void format_text(char* buffer, size_t size, const char* format, va_list arguments) {
    if (!buffer || size == 0) return;
    // Text that is too long gives a positive result and stays, cut short.
    if (!format || std::vsnprintf(buffer, size, format, arguments) < 0) buffer[0] = '\0';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Different lengths compare as unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return to_lower(x) == to_lower(y); });
}

} // namespace omrin
