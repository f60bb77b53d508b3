// What the drawing tests of the aids share: a program that shows vertex colours, and a camera that looks
// down on the XZ plane or straight at the XY plane.
#pragma once

#include "support/gl_test.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/camera.h>

#include <string>

namespace omrin::test {

/// Vertex colours at full strength, in GLSL 1.50, or 1.20 on a 2.1 context, with the library's fixed
/// attribute names. Points are three pixels wide for each unit of the position's w, which moves nothing.
inline std::string colour_vertex() {
    return vertex_glsl_opening() +
           "in vec4 omrin_Position;\nin vec4 omrin_Color;\n"
           "uniform mat4 omrin_ModelViewProjectionMatrix;\nout vec4 shade;\n"
           "void main() {\n"
           "    shade = omrin_Color;\n"
           "    gl_PointSize = 3.0 * omrin_Position.w;\n"
           "    gl_Position = omrin_ModelViewProjectionMatrix * vec4(omrin_Position.xyz, 1.0);\n"
           "}\n";
}

inline std::string colour_pixel() {
    return pixel_glsl_opening() + "in vec4 shade;\nvoid main() { color = shade; }\n";
}

/// The program of these two texts, made through the manager under `name`.
inline GpuProgram* colour_program(Renderer* renderer, const char* name) {
    return GpuProgramMgr::get().create_gpu_program_from_shaders(
        renderer, colour_vertex().c_str(), colour_pixel().c_str(), nullptr, nullptr, nullptr, nullptr, name);
}

/// Draws in a 64 x 64 window, 5 pixels a unit, with the world origin at the centre of pixel (31, 31).
class AidDrawing : public GlTest {
protected:
    AidDrawing() {
        program = colour_program(renderer, "colours");
        camera->add_ref();
        camera->set_viewport(0, 0, width, height);
        camera->build_projection_ortho(-6.3f, 6.5f, -6.3f, 6.5f, 1, 100);
        look_down();
    }
    ~AidDrawing() override {
        renderer->gpu_program_unbind();
        camera->release(renderer);
    }

    /// From above, with -Z up the window: world (x, z) at pixel (x, -z).
    void look_down() {
        camera->set_up(vec4(0, 0, -1, 0));
        camera->set_position(vec4(0, 10, 0, 1));
        camera->set_lookat(vec4(0, 0, 0, 1));
    }

    /// From +Z, with Y up: world (x, y) at pixel (x, y).
    void look_ahead() {
        camera->set_up(vec4(0, 1, 0, 0));
        camera->set_position(vec4(0, 0, 10, 1));
        camera->set_lookat(vec4(0, 0, 0, 1));
    }

    Frame draw(Node& node) {
        clear();
        EXPECT_TRUE(program && program->bind(renderer));
        camera->bind(renderer);
        node.render(renderer);
        return read();
    }

    /// The pixel that shows a world point, in the plane that the camera looks at.
    static Rgb at(const Frame& frame, float a, float b) {
        return frame.pixel(int(31.5f + 5 * a), int(31.5f + 5 * b));
    }

    GpuProgram* program = nullptr;
    Camera* camera = new Camera;
};

constexpr Rgb grey{178, 178, 178};

} // namespace omrin::test
