// Small conveniences over OpenGL 1.1. All need a current context.
#pragma once

#include "renderer/opengl/gl.h"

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

/// Hands a result to a caller who may not want it.
template <class Value>
void store_if_wanted(Value* output, Value value) {
    if (output) *output = value;
}

} // namespace omrin
