// OpenGL as a host reaches it, so that tests can ask it what the library did.
#pragma once

// Declared, for GL_CALL to name them, before a system header that takes in the extensions itself.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

/// A function beyond OpenGL 1.1, from the current context: `GL_CALL(glIsBuffer)(id)`.
#define GL_CALL(name) reinterpret_cast<decltype(&name)>(::omrin::test::gl_function(#name))

namespace omrin::test {

void* gl_function(const char* name);

inline int gl_integer(GLenum name) {
    GLint values[16] = {};
    glGetIntegerv(name, values);
    return values[0];
}

inline float gl_float(GLenum name) {
    GLfloat values[16] = {};
    glGetFloatv(name, values);
    return values[0];
}

} // namespace omrin::test
