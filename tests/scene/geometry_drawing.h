// What the geometry drawing tests share: a small GPU program made with OpenGL itself, and the drawing paths
// that the present context offers.
#pragma once

#include "support/gl_test.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/geometry/mesh_data.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace omrin::test {

/// A program compiled and linked here, so that the stores' drawing is tested apart from the library's own
/// programs. Attributes are bound to the locations given.
class TestProgram {
public:
    using Stage = std::pair<GLenum, const char*>;
    using Binding = std::pair<const char*, int>;

    TestProgram(std::initializer_list<Stage> stages, std::initializer_list<Binding> bindings) {
        id_ = GL_CALL(glCreateProgram)();
        for (const auto& [type, source] : stages) {
            const GLuint shader = GL_CALL(glCreateShader)(type);
            GL_CALL(glShaderSource)(shader, 1, &source, nullptr);
            GL_CALL(glCompileShader)(shader);
            GLint compiled = 0;
            GL_CALL(glGetShaderiv)(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) log_ += info_log(shader, false);
            GL_CALL(glAttachShader)(id_, shader);
            GL_CALL(glDeleteShader)(shader);
        }
        for (const auto& [name, location] : bindings)
            GL_CALL(glBindAttribLocation)(id_, GLuint(location), name);
        GL_CALL(glLinkProgram)(id_);
        GLint linked = 0;
        GL_CALL(glGetProgramiv)(id_, GL_LINK_STATUS, &linked);
        if (!linked) log_ += info_log(id_, true);
    }
    ~TestProgram() {
        GL_CALL(glUseProgram)(0);
        GL_CALL(glDeleteProgram)(id_);
    }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    /// Empty when the program built.
    const std::string& errors() const { return log_; }
    void use() const { GL_CALL(glUseProgram)(id_); }
    int attrib_location(const char* name) const { return GL_CALL(glGetAttribLocation)(id_, name); }

private:
    static std::string info_log(GLuint object, bool program) {
        char text[2048] = {};
        if (program)
            GL_CALL(glGetProgramInfoLog)(object, sizeof text, nullptr, text);
        else
            GL_CALL(glGetShaderInfoLog)(object, sizeof text, nullptr, text);
        return text;
    }

    GLuint id_ = 0;
    std::string log_;
};

/// The two ways a store's attributes reach the GPU: the fixed-function arrays, and generic attributes in a
/// vertex array object.
enum class DrawingPath { client_arrays, vertex_array_object };

inline std::ostream& operator<<(std::ostream& out, DrawingPath path) {
    return out << (path == DrawingPath::client_arrays ? "client arrays" : "vertex array object");
}

/// Those that this run's context has: both on the compatibility profile, one on each of the others.
inline std::vector<DrawingPath> drawing_paths() {
    std::vector<DrawingPath> paths;
    if (context_is(fixed_pipeline)) paths.push_back(DrawingPath::client_arrays);
    if (context_is(modern)) paths.push_back(DrawingPath::vertex_array_object);
    return paths;
}

/// A fixture for a drawable that both paths draw: the vertex array path binds `program` around the draw,
/// made the first time from a program file held in memory.
class PathDrawing : public GlTest {
protected:
    /// Clears, draws and reads back.
    template <class Drawable>
    Frame draw_by(DrawingPath path, Drawable& drawable, const char* program_file, const char* name) {
        clear();
        if (path == DrawingPath::vertex_array_object) {
            if (!program)
                program = GpuProgramMgr::get().create_gpu_program_from_memory(
                    renderer, program_file, std::strlen(program_file), name);
            EXPECT_NE(program, nullptr);
            program->bind(renderer);
        }
        drawable.render(renderer);
        if (path == DrawingPath::vertex_array_object) program->unbind(renderer);
        return read();
    }

    GpuProgram* program = nullptr;
};

/// A store of the class that `format` names.
inline std::unique_ptr<MeshData> make_store(VERTEX_FORMAT format) {
    switch (format) {
    case VERTEX_FORMAT_64: return std::make_unique<MeshData_64>();
    case VERTEX_FORMAT_32: return std::make_unique<MeshData_32>();
    case VERTEX_FORMAT_PHYSX_CLOTH: return std::make_unique<MeshData_PhysXCloth>();
    default: return std::make_unique<MeshData>();
    }
}

/// The pixel at a point in normalised device coordinates of a 64 by 64 window.
inline Rgb at(const Frame& frame, float x, float y = 0) {
    return frame.pixel(int((x + 1) * 32), int((y + 1) * 32));
}

/// The OpenGL version as one number: 45 for 4.5.
inline int gl_version() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text ? (text[0] - '0') * 10 + (text[2] - '0') : 0;
}

} // namespace omrin::test
