// The GPU programs that the HUD and the tripods build from texts of their own.
#pragma once

namespace omrin {

class GpuProgram;
class Renderer;

/// A vertex and a pixel shader.
struct ShaderPair {
    const char* vertex;
    const char* pixel;
};

/// Both flavours of a program, with what to log when it does not build.
struct BuiltInProgramTexts {
    ShaderPair glsl_120;                      ///< For OpenGL 2 contexts: the fixed-function attributes.
    ShaderPair glsl_150;                      ///< For OpenGL 3 and later: the library's attribute names.
    void (*log_errors)(const char* messages); ///< Logs the program's error messages.
    const char* error_no_messages;
    const char* activate_failed;
    const char* sampler = nullptr; ///< Set to texture unit 0 once the program is built, unless null.
};

struct BuiltInProgram {
    GpuProgram* program = nullptr; ///< Held with a reference of the caller's own.
    bool glsl_150 = false;
    bool failed = false; ///< Built but unusable: logged, and given back to the manager.
};

/// Chooses the flavour by the context's major version, builds it through the program manager and checks it.
/// No program, and no failure, when the manager gives none.
BuiltInProgram build_program(Renderer* renderer, const BuiltInProgramTexts& texts, const char* name);

} // namespace omrin
