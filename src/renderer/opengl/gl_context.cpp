#include "renderer/opengl/gl_context.h"

#include "renderer/opengl/gl.h"

#include <cstdio>

namespace omrin {

// The text, because a context older than 3.0 answers GL_MAJOR_VERSION with an error for the host to find.
GlVersion current_gl_version() {
    const auto* text =
        gl_context_is_current() ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    GlVersion version;
    if (!text || std::sscanf(text, "%d.%d", &version.major, &version.minor) != 2) return {};
    return version;
}

} // namespace omrin
