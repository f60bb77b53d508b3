// Small conveniences over OpenGL 1.1. All need a current context.
#pragma once

#include "renderer/opengl/gl.h"

#include <omrin/core/base.h>

#include <array>

namespace omrin {

inline void set_gl_capability(GLenum capability, bool enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

/// The values of a state or limit that has up to four; zeros for the rest, and for a name that is refused.
inline std::array<int, 4> get_gl_integers(GLenum name) {
    std::array<int, 4> values{};
    glGetIntegerv(name, values.data());
    return values;
}

inline int get_gl_integer(GLenum name) {
    return get_gl_integers(name)[0];
}

/// The largest of 8, 4, 2 and 1 that divides the width, and so any packed row of that many pixels.
inline int row_alignment_for_width(int width) {
    int alignment = 8;
    while (width % alignment != 0) alignment /= 2;
    return alignment;
}

/// The OpenGL constant for one of the library's codes, from a table indexed by the code. Any number may come.
template <size_t Size>
constexpr GLenum look_up(const GLenum (&table)[Size], i64 code, GLenum otherwise) {
    return code >= 0 && code < static_cast<i64>(Size) ? table[code] : otherwise;
}

/// Hands a result to a caller who may not want it.
template <class Value>
void store_if_wanted(Value* output, Value value) {
    if (output) *output = value;
}

inline void store_if_wanted(const std::array<int, 4>& values, int* x, int* y, int* z, int* w) {
    store_if_wanted(x, values[0]);
    store_if_wanted(y, values[1]);
    store_if_wanted(z, values[2]);
    store_if_wanted(w, values[3]);
}

} // namespace omrin
