/*
 * Covers the viewport with one flat colour. The constructor chooses shaders to suit the context,
 * links them and uploads both windings once; each draw then sets the uniforms, picks six of the
 * twelve corners and leaves the bindings at zero, not at what they were before. A vertex array of
 * zero means that none was made, and both draw and the destructor test for it.
 */
#include "support/quad.h"

#include "support/gl.h"

#include <stdexcept>
#include <string>

namespace omrin::test {
namespace {

// GLSL 1.20 is all that a 2.1 context knows, and a core profile refuses it.
const char* const vertex_120 = "#version 120\n"
                               "attribute vec2 corner; uniform float depth;\n"
                               "void main() { gl_Position = vec4(corner, depth, 1.0); }\n";
const char* const fragment_120 = "#version 120\n"
                                 "uniform vec4 color;\n"
                                 "void main() { gl_FragColor = color; }\n";
const char* const vertex_150 = "#version 150\n"
                               "in vec2 corner; uniform float depth;\n"
                               "void main() { gl_Position = vec4(corner, depth, 1.0); }\n";
const char* const fragment_150 = "#version 150\n"
                                 "uniform vec4 color; out vec4 result;\n"
                                 "void main() { result = color; }\n";

// Two triangles each way round: counter-clockwise first, then clockwise.
const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1, -1, -1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1};

// Throws with the whole source in the message when the stage does not compile, so a returned
// shader has compiled.
GLuint compile(GLenum stage, const char* source) {
    const GLuint shader = GL_CALL(glCreateShader)(stage);
    GL_CALL(glShaderSource)(shader, 1, &source, nullptr);
    GL_CALL(glCompileShader)(shader);
    GLint compiled = 0;
    GL_CALL(glGetShaderiv)(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) throw std::runtime_error(std::string("the test quad's shader did not compile: ") + source);
    return shader;
}

} // namespace

Quad::Quad() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Only the first character counts: "2.1" takes the 1.20 shaders, "3.2" the 1.50 ones, and a
    // null text the 1.20 ones.
    const bool modern = version && version[0] >= '3';
    // Asking an older context for its major version would leave an error behind.
    const bool core = modern && (gl_integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT);

    program_ = GL_CALL(glCreateProgram)();
    const GLuint vertex = compile(GL_VERTEX_SHADER, modern ? vertex_150 : vertex_120);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, modern ? fragment_150 : fragment_120);
    GL_CALL(glAttachShader)(program_, vertex);
    GL_CALL(glAttachShader)(program_, fragment);
    // A location takes effect at the next link, so it is bound before; draw relies on the corner
    // being attribute 0.
    GL_CALL(glBindAttribLocation)(program_, 0, "corner");
    GL_CALL(glLinkProgram)(program_);
    // Still attached, the shaders are only marked here and go away with the program.
    GL_CALL(glDeleteShader)(vertex);
    GL_CALL(glDeleteShader)(fragment);
    color_location_ = GL_CALL(glGetUniformLocation)(program_, "color");
    depth_location_ = GL_CALL(glGetUniformLocation)(program_, "depth");

    GL_CALL(glGenBuffers)(1, &buffer_);
    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, buffer_);
    GL_CALL(glBufferData)(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    // A core profile refuses to draw without a vertex array bound.
    if (core) GL_CALL(glGenVertexArrays)(1, &vertex_array_);
}

Quad::~Quad() {
    if (vertex_array_) GL_CALL(glDeleteVertexArrays)(1, &vertex_array_);
    GL_CALL(glDeleteBuffers)(1, &buffer_);
    GL_CALL(glDeleteProgram)(program_);
}

void Quad::draw(Rgb color, float z, bool clockwise, float alpha) const {
    GL_CALL(glUseProgram)(program_);
    // 255 becomes 1.0 and 51 becomes 0.2; alpha is passed on as it is.
    GL_CALL(glUniform4f)(color_location_, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, alpha);
    GL_CALL(glUniform1f)(depth_location_, z);
    if (vertex_array_) GL_CALL(glBindVertexArray)(vertex_array_);
    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, buffer_);
    // The null pointer is an offset into the buffer bound just above, so that bind has to come
    // first.
    GL_CALL(glVertexAttribPointer)(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    GL_CALL(glEnableVertexAttribArray)(0);
    // Vertices 0 to 5 run counter-clockwise, 6 to 11 clockwise.
    glDrawArrays(GL_TRIANGLES, clockwise ? 6 : 0, 6);
    GL_CALL(glDisableVertexAttribArray)(0);
    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    if (vertex_array_) GL_CALL(glBindVertexArray)(0);
    GL_CALL(glUseProgram)(0);
}

} // namespace omrin::test
