/*
 * Draws the axes of a coordinate frame as three lines from the origin: x red, y green, z blue. The
 * base class holds the program and the lines, and init must succeed before either render draws.
 * TripodVisualizerCamera shows the turn of a scene camera through a camera and viewport of its
 * own, while TripodVisualizerObject draws at an object's transform under the camera that is
 * already bound. cleanup gives the parts back.
 */
#include <omrin/aids/tripod_visualizer.h>

#include "aids/built_in_programs.h"
#include "aids/held_resource.h"

#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/renderer/renderer.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/polyline.h>

#include <utility>

namespace omrin::aux {
namespace {

constexpr const char* vertex_120 = "#version 120\n"
                                   "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_Position = omrin_ModelViewProjectionMatrix * gl_Vertex;\n"
                                   "  gl_FrontColor = gl_Color;\n"
                                   "}";

constexpr const char* pixel_120 = "#version 120\n"
                                  "void main()\n"
                                  "{\n"
                                  "  gl_FragColor = gl_Color; \n"
                                  "}";

// The generic twin of vertex_120: position and colour come in by attribute name, not from the
// fixed arrays, so the lines must be set to feed the same kind.
constexpr const char* vertex_150 = "#version 150\n"
                                   "in vec4 omrin_Position;\n"
                                   "in vec4 omrin_Color;\n"
                                   "out vec4 Vertex_Color;\n"
                                   "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
                                   "  Vertex_Color = omrin_Color;\n"
                                   "}";

constexpr const char* pixel_150 = "#version 150\n"
                                  "in vec4 Vertex_Color;\n"
                                  "out vec4 Out_Color;\n"
                                  "void main()\n"
                                  "{\n"
                                  "  Out_Color = Vertex_Color; \n"
                                  "}";

constexpr BuiltInProgramTexts texts = {
    {vertex_120, pixel_120},
    {vertex_150, pixel_150},
    [](const char* messages) {
        // The messages go in as an argument, not as the format, so a percent sign in them prints
        // as itself.
        LogMgr::get().tracef_error("- tripod visualizer GPU program error: %s", messages);
    },
    "- tripod visualizer GPU program has erros",
    "- unable to create the GPU program for the tripod visualizer.",
};

/// The tripod's lines, drawn through the program's attributes or the fixed arrays.
void draw_lines(Renderer* renderer, GpuProgram& program, Polyline& lines, bool gl2) {
    // The program comes first, since uniforms go to the program in use. The lines' transform must
    // be set before this call, as the matrix is sent here.
    program.activate(renderer);
    lines.bind_gpu_program_uniforms(renderer, program.get_data_ptr(), gl2);
    lines.render(renderer, nullptr);
}

} // namespace

TripodVisualizer::TripodVisualizer() = default;
TripodVisualizer::~TripodVisualizer() = default;

// Each part is made only if absent, so a repeated call keeps the scale already set, and a call
// after a failed build tries the program again.
bool TripodVisualizer::init(Renderer* renderer) {
    if (!program_) {
        const BuiltInProgram built = build_program(renderer, texts, nullptr);
        if (built.failed) return false;
        program_ = built.program;
        glsl_150_ = built.glsl_150;
    }
    if (!lines_) {
        lines_ = new Polyline;
        lines_->add_ref();
        lines_->set_opengl_2_3_rendering_states(!glsl_150_, nullptr);
        // Two vertices for each axis: axis 1, for example, owns vertices 2 and 3. Both get the
        // same colour, or the line would fade from one colour to another.
        lines_->initialize(6, LINE_RENDER_MODE_LINES);
        const vec4 colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (size_t axis = 0; axis < 3; ++axis) {
            lines_->set_vertex_color(2 * axis, colors[axis]);
            lines_->set_vertex_color(2 * axis + 1, colors[axis]);
        }
        set_scale(1);
    }
    return lines_ && program_;
}

// Has no effect before init, which starts the lines at scale 1. A scale of 2.5 puts vertex 3 at
// (0, 2.5, 0), while vertices 0, 2 and 4 stay at the origin.
void TripodVisualizer::set_scale(float scale) {
    if (!lines_) return;
    const vec3 ends[3] = {{scale, 0, 0}, {0, scale, 0}, {0, 0, scale}};
    for (size_t axis = 0; axis < 3; ++axis) {
        lines_->set_vertex_position(2 * axis, vec3(0, 0, 0));
        lines_->set_vertex_position(2 * axis + 1, ends[axis]);
    }
}

void TripodVisualizer::cleanup(Renderer* renderer) {
    release_held(GpuProgramMgr::get(), program_, renderer);
    if (lines_) std::exchange(lines_, nullptr)->release(renderer);
}

TripodVisualizerCamera::TripodVisualizerCamera() = default;
TripodVisualizerCamera::~TripodVisualizerCamera() = default;

bool TripodVisualizerCamera::init(Renderer* renderer) {
    if (!TripodVisualizer::init(renderer)) return false;
    if (!camera_) {
        camera_ = new Camera;
        camera_->add_ref();
        camera_->set_viewport(0, 0, 100, 100);
        // Seen from 3 units away, a view of 45 degrees reaches about 1.24 units to each side of
        // the origin (3 * tan 22.5), so lines of length 1 fit however they turn.
        camera_->build_projection_persp(45, 1, 1, 100, true);
        camera_->set_position(vec4(0, 0, 3, 1));
        camera_->set_lookat(vec4(0, 0, 0, 1));
        camera_->set_up(vec4(0, 1, 0, 0));
    }
    return true;
}

void TripodVisualizerCamera::cleanup(Renderer* renderer) {
    if (camera_) std::exchange(camera_, nullptr)->release(renderer);
    TripodVisualizer::cleanup(renderer);
}

void TripodVisualizerCamera::render(Renderer* renderer, Camera* scene_camera, int x, int y, int w, int h) {
    if (!renderer || !lines_ || !program_ || !scene_camera || !camera_) return;
    const bool gl2 = !glsl_150_;
    // The camera's turn alone: wherever it stands, the tripod stays in the middle of its corner.
    mat4 turn = scene_camera->get_view_matrix();
    // A scene camera at (0, 0, 50) without a turn has a view matrix that moves by (0, 0, -50).
    // With that zeroed the lines stay at the origin, where camera_ looks.
    turn.set_translate(0, 0, 0);
    lines_->get_tripod()->set_transform(turn);
    int saved[4] = {};
    renderer->get_viewport(&saved[0], &saved[1], &saved[2], &saved[3]);
    camera_->set_viewport(x, y, w, h);
    camera_->bind(renderer, true, false, true, true, gl2);
    draw_lines(renderer, *program_, *lines_, gl2);
    // Only the viewport is put back. The earlier program and camera are not, so whatever is drawn
    // next must bind its own.
    renderer->set_viewport(saved[0], saved[1], saved[2], saved[3]);
}

TripodVisualizerObject::TripodVisualizerObject() = default;
TripodVisualizerObject::~TripodVisualizerObject() = default;

bool TripodVisualizerObject::init(Renderer* renderer) {
    return TripodVisualizer::init(renderer);
}

// Nothing here binds a camera: the caller's must be current before the call.
void TripodVisualizerObject::render(Renderer* renderer, Object* object) {
    if (!renderer || !lines_ || !program_ || !object) return;
    lines_->set_transform(object->get_absolute_transform());
    draw_lines(renderer, *program_, *lines_, !glsl_150_);
}

} // namespace omrin::aux
