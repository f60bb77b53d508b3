/*
 * Draws small meshes through the renderer's prepare, draw and finish calls and checks the pixels
 * that come back, along with buffer ids, GL bindings and a log line. A test builds its mesh with
 * quads_store, changes it, and usually hands it to the fixture's draw(), which picks the path,
 * runs the three calls in order and returns the frame. Expected colours mostly come from shade(),
 * because the same red quad looks different under the shader program and under the fixed pipeline.
 * Positions are in clip space, -1 to 1 across a window 64 pixels wide, so a quarter of the width
 * is 16 pixels.
 */
#include "scene/geometry_drawing.h"
#include "support/hidden_gl_function.h"

#include <omrin/scene/geometry/mesh_data.h>

#include <memory>
#include <thread>

namespace omrin::test {
namespace {

// Each colour channel comes from a different attribute: red from color, green from uv0, blue from
// normal. The vertices of write_quad give 1 in all three, so white means that all arrived, and a
// missing one shows by its channel: without color the quad turns cyan.
constexpr const char* vertex_150 = R"(#version 150
in vec4 position; in vec4 color; in vec4 normal; in vec4 uv0;
out vec4 shade;
void main() { shade = vec4(color.r, uv0.y, normal.z, 1.0); gl_Position = position; })";

// The colour comes from the user attribute alone, so a wrong location or stale data shows up
// directly in the pixels.
constexpr const char* user_vertex_150 = R"(#version 150
in vec4 position; in vec4 omrin_Attrib0;
out vec4 shade;
void main() { shade = omrin_Attrib0; gl_Position = position; })";

constexpr const char* fragment_150 = R"(#version 150
in vec4 shade; out vec4 frag;
void main() { frag = shade; })";

// Uses no name of the fixed locations, so it draws through the client arrays.
constexpr const char* user_vertex_120 = R"(#version 120
attribute vec4 omrin_Attrib0; varying vec4 shade;
void main() { shade = omrin_Attrib0; gl_Position = gl_Vertex; })";

constexpr const char* fragment_120 = R"(#version 120
varying vec4 shade;
void main() { gl_FragColor = shade; })";

// The locations at which the vertex array path feeds these attributes. The names must match the
// inputs of vertex_150, as the program is tied to the renderer only through these numbers.
const std::initializer_list<TestProgram::Binding> std_locations = {
    {"position", 0}, {"color", 1}, {"normal", 2}, {"uv0", 3}};

/// Writes the rectangle from x0 to x1, the window's height, as four vertices from `first` on: red, with
/// uv0 (0, 1) and the normal (0, 0, 1).
void write_quad(MeshData& data, size_t first, float x0, float x1, const vec4& color = vec4(1, 0, 0, 1)) {
    // Runs around the rectangle from the lower left corner, so vertices 0 and 2 are the ends of
    // one diagonal. The faces (0, 1, 2) and (0, 2, 3) depend on this order to cover the rectangle
    // without a gap.
    const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        data.set_position(first + i, vec3(corners[i][0], corners[i][1], 0));
        data.set_color(first + i, color);
        data.set_uv0(first + i, vec4(0, 1, 0, 1));
        data.set_normal(first + i, vec3(0, 0, 1));
    }
}

/// `quads` rectangles side by side over the window, each of two 16-bit faces.
std::unique_ptr<MeshData> quads_store(size_t quads, VERTEX_FORMAT format = VERTEX_FORMAT_DEFAULT,
                                      bool separate = true, size_t user_attribs = 0) {
    auto data = make_store(format);
    MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 4 * quads;
    params.separate_arrays = separate;
    params.num_user_attribs = user_attribs;
    data->set_vertex_alloc_params(params);
    // These are EXPECTs because ASSERT can only be used in a function that returns void. The same
    // holds for the other helpers here that return a value.
    EXPECT_TRUE(data->alloc_vertex_data());
    EXPECT_TRUE(data->alloc_faces(2 * quads, false));
    // The window is 2 units wide. With 4 quads the width is 0.5, and quad 1 runs from -0.5 to 0.
    const float width = 2.0f / float(quads);
    for (size_t q = 0; q < quads; ++q) {
        write_quad(*data, 4 * q, -1 + width * float(q), -1 + width * float(q + 1));
        // Quads share no vertices: quad q owns vertices 4q to 4q + 3 and faces 2q and 2q + 1. Quad
        // 1 thus has faces 2 and 3 over vertices 4 to 7, which is what the tests count on when
        // they change a single quad.
        const u32 v = u32(4 * q);
        data->set_face(2 * q, {v, v + 1, v + 2});
        data->set_face(2 * q + 1, {v, v + 2, v + 3});
    }
    return data;
}

// Holds the standard program and the draw sequence that the tests share. Tests that need to look
// between the three renderer calls make those calls themselves.
class MeshDrawing : public GlTest {
protected:
    MeshDrawing() {
        // The program is GLSL 1.50 and is only built on a modern context. Elsewhere `standard`
        // stays null, and draw() then runs without a program.
        if (context_is(modern))
            standard = std::make_unique<TestProgram>(
                std::initializer_list<TestProgram::Stage>{{GL_VERTEX_SHADER, vertex_150},
                                                          {GL_FRAGMENT_SHADER, fragment_150}},
                std_locations);
    }

    /// Prepares, draws and finishes on `path`, with `program` or else the standard one of the path: none
    /// for the client arrays.
    Frame draw(MeshData& data, DrawingPath path, const TestProgram* program = nullptr) {
        clear();
        // Must come before prepare, which chooses the path from this flag. Finish goes by what
        // prepare chose, not by the flag.
        data.set_use_generic_vertex_attribs_state(path == DrawingPath::vertex_array_object);
        // A program passed by the caller wins on both paths. The client arrays get no default, so
        // without one they go through the fixed pipeline.
        if (!program && path == DrawingPath::vertex_array_object) program = standard.get();
        if (program) program->use();
        EXPECT_TRUE(renderer->mesh_data_render_prepare(&data));
        renderer->mesh_data_render_draw(&data);
        EXPECT_TRUE(renderer->mesh_data_render_finish(&data));
        // Program 0 gives the fixed pipeline back. Were the program left in use, a later draw
        // through the client arrays without a program would still run its shaders.
        if (program) GL_CALL(glUseProgram)(0);
        return read();
    }

    /// What the standard drawing of a red vertex with uv0 (0, 1) and the normal (0, 0, 1) shows.
    static Rgb shade(DrawingPath path, bool has_color = true) {
        // The fixed pipeline shows just the vertex colour, or the current colour where the format
        // has none; the layout test sets that to white. The standard program adds green from uv0
        // and blue from the normal, so red becomes white, and no colour becomes cyan.
        if (path == DrawingPath::client_arrays) return has_color ? red : white;
        return has_color ? white : cyan;
    }

    // Null unless the context is modern, so check it before using it outside draw().
    std::unique_ptr<TestProgram> standard;
};

TEST_F(MeshDrawing, EveryLayoutDrawsFromRecordsAndFromSeparateArrays) {
    for (DrawingPath path : drawing_paths())
        for (VERTEX_FORMAT format :
             {VERTEX_FORMAT_DEFAULT, VERTEX_FORMAT_64, VERTEX_FORMAT_32, VERTEX_FORMAT_PHYSX_CLOTH})
            for (bool separate : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << path << ", format " << format << (separate ? ", separate" : ""));
                auto data = quads_store(2, format, separate);
                // Moves nothing, as quad 1 of two already spans 0 to 1, but turns its vertices
                // black. The left quad stays red, so a wrong stride or offset that mixes the two
                // records would show in it.
                write_quad(*data, 4, 0, 1, vec4(0, 0, 0, 1));
                // A face naming one vertex three times has no area and lights no pixel. Only the
                // left quad remains, 32 of the 64 pixels wide.
                data->set_face(2, {4, 4, 4});
                data->set_face(3, {4, 4, 4});
                // VERTEX_FORMAT_32 has no colour, so the fixed pipeline takes the current one. It
                // is set again before each draw because GL leaves the current colour undefined
                // after a draw that used a colour array.
                if (path == DrawingPath::client_arrays) glColor4f(1, 1, 1, 1);
                const Frame frame = draw(*data, path);
                EXPECT_EQ(at(frame, -0.5f, 0), shade(path, format != VERTEX_FORMAT_32));
                EXPECT_EQ(at(frame, 0.5f, 0), black) << "the right quad is folded away";
                EXPECT_EQ(frame.bounds().width(), 32);
            }
}

TEST_F(MeshDrawing, FinishUndoesThePathThatPrepareTook) {
    ONLY_ON(fixed_pipeline);
    auto data = quads_store(1);
    EXPECT_EQ(at(draw(*data, DrawingPath::client_arrays), 0, 0), red);
    // Whatever the flag says by then.
    data->set_use_generic_vertex_attribs_state(false);
    ASSERT_TRUE(renderer->mesh_data_render_prepare(data.get()));
    // Turned over between prepare and finish on purpose. A finish that read the flag again would
    // undo the vertex array path and leave the client arrays switched on.
    data->set_use_generic_vertex_attribs_state(true);
    EXPECT_TRUE(renderer->mesh_data_render_finish(data.get()));
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << "client array " << array << " is switched off again";
    // A buffer left bound would make GL read later client array pointers as offsets into that
    // buffer.
    EXPECT_EQ(gl_integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(gl_integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(MeshDrawing, EachKindOfIndexDrawsTheSameQuad) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        auto data = quads_store(2);
        // The 16-bit faces set the picture, and every other kind of index below must give the same
        // frame pixel for pixel.
        const Frame reference = draw(*data, path);
        ASSERT_EQ(at(reference, -0.5f, 0), shade(path));

        // The strip makes six triangles. (0, 1, 3) and (1, 3, 2) are the left quad, (4, 5, 7) and
        // (5, 7, 6) the right one. The joining ones, (3, 2, 4) and (2, 4, 5), each lie within a
        // quad, because vertices 4 and 7 stand at the same places as 1 and 2, so the picture does
        // not change.
        const u32 list[6] = {0, 1, 2, 0, 2, 3}, strip[8] = {0, 1, 3, 2, 4, 5, 7, 6};
        ASSERT_TRUE(data->alloc_faces(4, true));
        for (u32 q = 0; q < 2; ++q) {
            data->set_face(2 * q, {4 * q, 4 * q + 1, 4 * q + 2});
            data->set_face(2 * q + 1, {4 * q, 4 * q + 2, 4 * q + 3});
        }
        EXPECT_EQ(data->get_index_size(), 32u);
        EXPECT_EQ(draw(*data, path), reference) << "32-bit faces";

        // Twelve indices, six for each quad: the second quad's are the list moved on by 4, that is
        // 4, 5, 6, 4, 6, 7.
        ASSERT_TRUE(data->alloc_raw_indices(12, MESH_FACE_TRIANGLE_TYPE_LIST));
        for (u32 q = 0; q < 2; ++q)
            for (u32 i = 0; i < 6; ++i) data->get_raw_indices()[6 * q + i] = list[i] + 4 * q;
        EXPECT_EQ(draw(*data, path), reference) << "raw list";

        ASSERT_TRUE(data->alloc_raw_indices(8, MESH_FACE_TRIANGLE_TYPE_STRIP));
        std::copy(strip, strip + 8, data->get_raw_indices());
        EXPECT_EQ(draw(*data, path), reference) << "raw strip, which joins the quads with two more triangles";
    }
}

TEST_F(MeshDrawing, ASubsetDrawsOnlyItsOwnFaces) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        auto data = quads_store(4);
        // The first two numbers are the first and the last face, both included. Of the eight
        // faces, 2 to 5 are drawn, which are quads 1 and 2, or x from -0.5 to 0.5.
        MaterialSubset subset{2, 5, 1};
        // The store keeps the address, so the later assignments to `subset` change what is drawn
        // without setting it again.
        data->current_subset = &subset;
        Frame frame = draw(*data, path);
        EXPECT_EQ(at(frame, -0.75f, 0), black);
        EXPECT_EQ(at(frame, -0.25f, 0), shade(path));
        EXPECT_EQ(at(frame, 0.25f, 0), shade(path));
        EXPECT_EQ(at(frame, 0.75f, 0), black);

        // Faces 6 and 7 are the last quad, from 0.5 to 1. The end must be cut to face 7, or the
        // draw would read past the index buffer.
        subset = {6, 0xFFFF, 1};
        frame = draw(*data, path);
        EXPECT_EQ(at(frame, 0.75f, 0), shade(path)) << "a subset past the last face ends with it";
        EXPECT_EQ(frame.bounds().width(), 16);

        subset = MaterialSubset{};
        EXPECT_EQ(draw(*data, path).count_other_than(black), 0) << "no face carries its material";
    }
}

TEST_F(MeshDrawing, QuadEdgesReplaceTheFacesWhileSwitchedOn) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        // On pixel centres, so that the lines light known pixels.
        constexpr float edge = 0.5f - 1 / 64.0f;
        auto data = quads_store(1);
        // On 64 pixels the corner coordinate 0.484375 falls at 47.5 and its negative at 16.5, the
        // centres of pixels 47 and 16.
        data->set_position(0, vec3(-edge, -edge, 0));
        data->set_position(1, vec3(edge, -edge, 0));
        data->set_position(2, vec3(edge, edge, 0));
        data->set_position(3, vec3(-edge, edge, 0));
        ASSERT_TRUE(data->alloc_quad_edge_data(8));
        // Each pair is one line. The four lines go around the quad and leave out the diagonal, so
        // the centre stays black in this mode.
        const u32 edges[8] = {0, 1, 1, 2, 2, 3, 3, 0};
        std::copy(edges, edges + 8, data->get_quad_edge_indices());

        // Switched after the first draw, in both directions, as an editor does.
        EXPECT_EQ(draw(*data, path).center(), shade(path));
        for (bool on : {true, false, true}) {
            data->wireframe_quad = on;
            const Frame frame = draw(*data, path);
            EXPECT_EQ(frame.center(), on ? black : shade(path)) << on;
            // Row 16 is the bottom edge of the quad and is lit in both modes. Row 12 lies below
            // the quad and stays black in both.
            EXPECT_EQ(frame.pixel(32, 16), shade(path)) << on;
            EXPECT_EQ(frame.pixel(32, 12), black) << on;
        }
        // The switch alone must not pick the edges: with no edge data to draw from, the faces are
        // used.
        data->free_quad_edge_data();
        data->wireframe_quad = true;
        EXPECT_EQ(draw(*data, path).center(), shade(path)) << "without quad edges the faces show";
    }
}

TEST_F(MeshDrawing, UserAttributesReachTheirShaderInputs) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        const bool modern_path = path == DrawingPath::vertex_array_object;
        // The client arrays need the GLSL 1.20 pair, which takes its position from gl_Vertex.
        // Binding "position" does nothing there, since that shader has no such input.
        TestProgram program({{GL_VERTEX_SHADER, modern_path ? user_vertex_150 : user_vertex_120},
                             {GL_FRAGMENT_SHADER, modern_path ? fragment_150 : fragment_120}},
                            {{"position", 0}, {"omrin_Attrib0", 7}});
        ASSERT_EQ(program.errors(), "");
        for (bool separate : {true, false}) {
            // Room is made for two user attributes, but only the first gets a location and values.
            auto data = quads_store(1, VERTEX_FORMAT_DEFAULT, separate, 2);
            data->set_user_attrib_location(0, program.attrib_location("omrin_Attrib0"));
            for (size_t i = 0; i < 4; ++i) data->set_user_attrib(0, i, vec4(0, 1, 1, 1));
            EXPECT_EQ(draw(*data, path, &program).center(), cyan) << separate;

            // Vertices 0 and 2 are the ends of the diagonal that both faces share, and the centre
            // lies on it. Changing these two is enough to turn the centre yellow, while vertices 1
            // and 3 stay cyan.
            data->set_user_attrib(0, 2, vec4(1, 1, 0, 1));
            data->set_user_attrib(0, 0, vec4(1, 1, 0, 1));
            EXPECT_EQ(draw(*data, path, &program).center(), yellow) << "an update reaches the GPU";
        }
    }
}

// The fixed attributes keep locations 0 to 5, and 6 to 10 with instances: the user attributes get the rest of
// what the GL has, and the first one past that is named.
TEST_F(MeshDrawing, UserAttributesPastTheVertexAttributeLimitAreNamed) {
    const int limit = int(gl_integer(GL_MAX_VERTEX_ATTRIBS));
    const std::string pixel = pixel_glsl_opening() + "void main() { color = vec4(1.0); }\n";
    for (bool instances : {false, true}) {
        SCOPED_TRACE(instances ? "with instances" : "without instances");
        // One past the limit, and one more that is never looked up.
        const int used = limit - (instances ? 11 : 6) + 2;
        std::string vertex = vertex_glsl_opening();
        // Every attribute goes into the sum. The linker may drop an input that does not affect the
        // result, and its location would then be -1 for a reason that has nothing to do with the
        // limit.
        std::string sum = "vec4(0.0)";
        for (int i = 0; i < used; ++i) {
            const std::string name = "omrin_Attrib" + std::to_string(i);
            vertex += "in vec4 " + name + ";\n";
            sum += " + " + name;
        }
        vertex += "void main() { gl_Position = " + sum + "; }\n";
        GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_shaders(
            renderer, vertex.c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "many attributes");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->bind(renderer));

        auto data = quads_store(1, VERTEX_FORMAT_DEFAULT, true, size_t(used));
        if (instances) {
            ASSERT_TRUE(data->alloc_instance_streams(2, InstancingInitParams(), 16));
        }
        // Cleared so that the message found below can only come from this update.
        log.clear();
        EXPECT_TRUE(
            renderer->mesh_data_update_user_vertex_attrib_locations(program->get_data_ptr(), data.get()));
        // The one past the limit has a location too, because it is looked up before the limit
        // stops the search. The program itself has fewer inputs than the limit, as it uses none of
        // the fixed attributes, so they all get one when it is linked.
        for (int i = 0; i < used - 1; ++i) EXPECT_GE(data->get_user_attrib_location(size_t(i)), 0) << i;
        EXPECT_EQ(data->get_user_attrib_location(size_t(used - 1)), -1) << "not looked up";
        EXPECT_TRUE(log.has("Max vertex attribs reached: " + std::to_string(limit) +
                            " - Last valid per-vertex user attrib: omrin_Attrib" + std::to_string(used - 2)));
        program->unbind(renderer);
        GpuProgramMgr::get().release_resource(renderer, program);
    }
}

TEST_F(MeshDrawing, TessellationDrawsPatches) {
    ONLY_ON(modern);
    if (gl_version() < 40) GTEST_SKIP() << "tessellation needs OpenGL 4";
    TestProgram program({{GL_VERTEX_SHADER, R"(#version 400
in vec4 position; void main() { gl_Position = position; })"},
                         {GL_TESS_CONTROL_SHADER, R"(#version 400
layout(vertices = 3) out;
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = gl_TessLevelInner[0] = 1.0;
})"},
                         {GL_TESS_EVALUATION_SHADER, R"(#version 400
layout(triangles) in;
void main() {
    gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +
                  gl_TessCoord.z * gl_in[2].gl_Position;
})"},
                         {GL_FRAGMENT_SHADER, R"(#version 400
out vec4 frag; void main() { frag = vec4(0.0, 1.0, 0.0, 1.0); })"}},
                        {{"position", 0}});
    ASSERT_EQ(program.errors(), "");
    // Must match the three vertices that the control shader puts out. Its levels are all 1, so a
    // patch comes out as a single undivided triangle.
    GL_CALL(glPatchParameteri)(GL_PATCH_VERTICES, 3);
    for (bool faces : {true, false}) {
        auto data = quads_store(2);
        // Without faces the eight vertices are taken three at a time: (0, 1, 2), then (3, 4, 5),
        // and the last two make no full patch. The point checked at x = -0.75 lies in the first of
        // them; with faces the one at 0.5 lies in face 2, in the right quad.
        if (!faces) data->free_faces();
        data->tessellation = true;
        const Frame frame = draw(*data, DrawingPath::vertex_array_object, &program);
        EXPECT_EQ(at(frame, faces ? 0.5f : -0.75f, -0.75f), green) << faces;
    }
}

TEST_F(MeshDrawing, InstancesTakeEveryStream) {
    ONLY_ON(modern);
    // The instance is scaled, then turned, then moved. Each stream alters the picture in its own
    // way, so a stream that is lost or swapped changes at least one of the spots checked below.
    // The instance streams use locations 6 to 10, which leaves 11 free for the user stream.
    TestProgram program({{GL_VERTEX_SHADER, R"(#version 150
in vec4 position, instance_position, instance_rotation, instance_scale, instance_color, instance_misc, user;
out vec4 shade;
vec3 turn(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }
void main() {
    gl_Position = vec4(turn(instance_rotation, position.xyz * instance_scale.xyz) + instance_position.xyz, 1.0);
    shade = vec4(instance_color.rgb * instance_misc.x + user.rgb, 1.0);
})"},
                         {GL_FRAGMENT_SHADER, fragment_150}},
                        {{"position", 0},
                         {"instance_position", 6},
                         {"instance_rotation", 7},
                         {"instance_scale", 8},
                         {"instance_color", 9},
                         {"instance_misc", 10},
                         {"user", 11}});
    ASSERT_EQ(program.errors(), "");

    // A bar to the right of the origin, doubled by the scale.
    auto data = quads_store(1);
    // The bar runs from x = 0 to 0.25 and is 0.125 high. The scale of 2 makes it reach 0.5 from
    // the instance's position, and as it starts at the origin, a turn moves it to another place.
    data->set_position(0, vec3(0, -0.0625f, 0));
    data->set_position(1, vec3(0.25f, -0.0625f, 0));
    data->set_position(2, vec3(0.25f, 0.0625f, 0));
    data->set_position(3, vec3(0, 0.0625f, 0));
    const float spots[4][2] = {{-0.75f, -0.5f}, {0.25f, -0.5f}, {-0.75f, 0.5f}, {0.25f, 0.5f}};
    const vec4 colors[4] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(1, 0, 0, 1), vec4(1, 1, 0, 1)};
    const auto fill = [&](MeshData& store) {
        InstancingInitParams params;
        // The misc and user streams are asked for here; the other four are used with the settings
        // InstancingInitParams starts with.
        params.miscs = true;
        params.num_user_streams = 1;
        ASSERT_TRUE(store.alloc_instance_streams(4, params, 0));
        store.get_instance_user_stream(0)->set_attrib_location(11);
        // Through the pointers, raising no flag: a new instance buffer takes every stream.
        for (size_t i = 0; i < 4; ++i) {
            store.get_instance_stream(INSTANCE_STREAM_POSITION)->data()[i] =
                vec4(spots[i][0], spots[i][1], 0, 1);
            // The quaternion has the sine and cosine of 45 degrees, which is a turn of 90 degrees
            // about z: the last bar points up instead of right.
            store.get_instance_stream(INSTANCE_STREAM_ROTATION)->data()[i] =
                i == 3 ? vec4(0, 0, 0.70710678f, 0.70710678f) : vec4(0, 0, 0, 1);
            store.get_instance_stream(INSTANCE_STREAM_SCALE)->data()[i] = vec4(2, 2, 1, 1);
            store.get_instance_stream(INSTANCE_STREAM_COLOR)->data()[i] = colors[i];
            // Zero for instance 2 takes away its red, and the user stream gives it blue instead,
            // so blue there proves both streams at once.
            store.get_instance_stream(INSTANCE_STREAM_MISC)->data()[i] = vec4(i == 2 ? 0.0f : 1.0f, 0, 0, 1);
            store.get_instance_user_stream(0)->data()[i] = i == 2 ? vec4(0, 0, 1, 1) : vec4(0, 0, 0, 1);
        }
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first streams" : "streams made again after a draw");
        fill(*data);
        const Frame frame = draw(*data, DrawingPath::vertex_array_object, &program);
        // Looks at a point given by its distance from the position of instance i.
        const auto spot = [&](size_t i, float dx, float dy) {
            return at(frame, spots[i][0] + dx, spots[i][1] + dy);
        };
        // The bar would end at 0.25 without the scale, so 0.4 is lit only when the scale stream is
        // read.
        EXPECT_EQ(spot(0, 0.4f, 0), red) << "scaled";
        EXPECT_EQ(spot(0, -0.1f, 0), black);
        EXPECT_EQ(spot(1, 0.25f, 0), green);
        EXPECT_EQ(spot(2, 0.25f, 0), blue) << "the misc stream dims the colour, the user stream adds blue";
        // Upright, the bar spans 0.125 to either side and 0.5 upwards. The point 0.25 above is
        // therefore lit, and the one 0.25 to the right is not.
        EXPECT_EQ(spot(3, 0, 0.25f), yellow) << "turned a quarter";
        EXPECT_EQ(spot(3, 0.25f, 0), black);
        // Draws once more with nothing changed, so the second round replaces streams that are
        // already on the GPU and in use.
        if (round == 0) draw(*data, DrawingPath::vertex_array_object, &program);
    }
}

// A driver may have the instanced draws without the attribute divisor, which would leave the instance streams
// read per vertex, far past their end. Such a driver draws the mesh once, as its first instance.
TEST_F(MeshDrawing, WithoutTheAttributeDivisorOnlyTheFirstInstanceIsDrawn) {
    ONLY_ON(modern);
    TestProgram program({{GL_VERTEX_SHADER, R"(#version 150
in vec4 position, instance_position;
out vec4 shade;
void main() { gl_Position = vec4(position.xyz * 0.25 + instance_position.xyz, 1.0); shade = vec4(0, 1, 0, 1); })"},
                         {GL_FRAGMENT_SHADER, fragment_150}},
                        {{"position", 0}, {"instance_position", 6}});
    ASSERT_EQ(program.errors(), "");
    const auto two_instances = [] {
        auto data = quads_store(1);
        InstancingInitParams params;
        // Everything off, then positions alone: the shader has no other instance input.
        params.disable_all();
        params.positions = true;
        EXPECT_TRUE(data->alloc_instance_streams(2, params, 0));
        data->get_instance_stream(INSTANCE_STREAM_POSITION)->data()[0] = vec4(-0.5f, 0, 0, 1);
        data->get_instance_stream(INSTANCE_STREAM_POSITION)->data()[1] = vec4(0.5f, 0, 0, 1);
        return data;
    };
    auto data = two_instances();
    Frame frame = draw(*data, DrawingPath::vertex_array_object, &program);
    EXPECT_EQ(at(frame, -0.5f), green);
    EXPECT_EQ(at(frame, 0.5f), green);
    EXPECT_EQ(at(frame, 0), black);

    {
        // Must live from before the restart until after the last stop, since the renderer finds
        // out what the driver offers when it starts.
        const HiddenGlFunction divisor("glVertexAttribDivisorARB");
        renderer->stop();
        ASSERT_TRUE(renderer->start());
        ASSERT_FALSE(renderer->is_instancing_supported());
        // A store made after the restart, so its buffers belong to the renderer as it now runs.
        auto without = two_instances();
        frame = draw(*without, DrawingPath::vertex_array_object, &program);
        EXPECT_EQ(at(frame, -0.5f), green) << "the first instance";
        EXPECT_EQ(at(frame, 0), black);
        EXPECT_EQ(at(frame, 0.5f), black);
        // The quad is 2 wide and shrunk to a quarter, 0.5 or 16 pixels: exactly one instance, with
        // nothing drawn from beyond the stream.
        EXPECT_EQ(frame.bounds().width(), 16);
        renderer->stop();
    }
    // Started again once the function is visible, so that instancing comes back for whoever uses
    // the renderer next.
    ASSERT_TRUE(renderer->start());
    EXPECT_TRUE(renderer->is_instancing_supported());
}

TEST_F(MeshDrawing, GeometryAllocatedAgainIsDrawnAnew) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        auto data = quads_store(1);
        ASSERT_EQ(draw(*data, path).center(), shade(path));

        // More vertices and faces, drawn on the right only: the old buffers are too small for them.
        data->free_vertex_data();
        // The count is read when the vertex data is allocated, so it is set between the free and
        // the new allocation.
        data->set_vertex_alloc_params_num_vertices(8);
        ASSERT_TRUE(data->alloc_vertex_data());
        ASSERT_TRUE(data->alloc_faces(4, false));
        write_quad(*data, 4, 0.5f, 1);
        // The first two faces shrink to a point on vertex 4. Vertices 0 to 3 are not written after
        // the new allocation, and no face names them.
        for (u32 f = 0; f < 2; ++f) data->set_face(f, {4, 4, 4});
        data->set_face(2, {4, 5, 6});
        data->set_face(3, {4, 6, 7});
        const Frame frame = draw(*data, path);
        EXPECT_EQ(at(frame, -0.5f, 0), black);
        EXPECT_EQ(at(frame, 0.75f, 0), shade(path));
    }
}

TEST_F(MeshDrawing, FacesNamingAVertexTheStoreLacksAreNotDrawn) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        auto data = quads_store(1);
        ASSERT_TRUE(data->alloc_raw_indices(3, MESH_FACE_TRIANGLE_TYPE_LIST));
        data->get_raw_indices()[1] = 1;
        data->get_raw_indices()[2] = 100000;
        clear();
        data->set_use_generic_vertex_attribs_state(path == DrawingPath::vertex_array_object);
        if (standard && path == DrawingPath::vertex_array_object) standard->use();
        // The store still has its valid faces, but the raw indices are the ones that count, and
        // 100000 is far past the four vertices. Prepare reports this by returning false; draw and
        // finish may still follow, and finish returns true.
        EXPECT_FALSE(renderer->mesh_data_render_prepare(data.get()));
        renderer->mesh_data_render_draw(data.get());
        EXPECT_TRUE(renderer->mesh_data_render_finish(data.get()));
        GL_CALL(glUseProgram)(0);
        EXPECT_EQ(read().count_other_than(black), 0) << "a draw after a failed prepare is skipped";

        data->get_raw_indices()[2] = 2;
        // The index is changed through a plain pointer, so the flag has to be set by hand for the
        // next prepare to take the indices again.
        data->indices_dirty = true;
        EXPECT_NE(draw(*data, path).count_other_than(black), 0);
    }
}

TEST_F(MeshDrawing, ARangeOfVerticesIsKeptWithinTheStore) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        auto data = quads_store(1);
        // Without faces the vertices are drawn in their order, from draw_start to draw_end.
        data->free_faces();
        data->draw_start = 1;
        data->draw_end = 100000;
        const Frame frame = draw(*data, path);
        // The end is cut to the four vertices there are, leaving 1, 2 and 3: the half of the
        // window above the diagonal from lower right to upper left.
        EXPECT_EQ(at(frame, -0.5f, -0.9f), black) << "one triangle, from vertex 1 to 3";
        EXPECT_EQ(at(frame, 0.5f, 0.5f), shade(path));
        // A start past the last vertex gives an empty range. Nothing is drawn, yet prepare and
        // finish still succeed, as draw() checks.
        data->draw_start = 7;
        EXPECT_EQ(draw(*data, path).count_other_than(black), 0);
    }
}

TEST_F(MeshDrawing, OnlyTheCreatingThreadFreesTheBuffers) {
    auto data = quads_store(1);
    draw(*data, drawing_paths().front());
    const u32 vertices = data->gpu.vertices.id;
    ASSERT_NE(vertices, 0u);
    // Starts as true, so the false expected below can only come from the call on the other thread.
    bool freed = true;
    std::thread([&] { freed = renderer->mesh_data_gpu_free(data.get()); }).join();
    EXPECT_FALSE(freed);
    // The refused call must leave the id in place, or the creating thread could no longer delete
    // the buffer.
    EXPECT_EQ(data->gpu.vertices.id, vertices);
    EXPECT_TRUE(GL_CALL(glIsBuffer)(vertices));

    EXPECT_TRUE(renderer->mesh_data_gpu_free(data.get()));
    // The ids go back to 0, GL's name for no buffer, so the store does not hold on to names that
    // GL may hand out again.
    EXPECT_EQ(data->gpu.vertices.id, 0u);
    EXPECT_EQ(data->gpu.indices.id, 0u);
    EXPECT_FALSE(GL_CALL(glIsBuffer)(vertices));
}

TEST_F(MeshDrawing, PlainVertexBuffersCanBeMappedAndFilled) {
    // 64 bytes hold the 16 floats written below.
    const u32 buffer = renderer->vertex_buffer_create(64, BUFFER_USAGE_DYNAMIC_DRAW);
    ASSERT_NE(buffer, 0u);
    auto* floats = static_cast<float*>(renderer->vertex_buffer_map(buffer));
    ASSERT_NE(floats, nullptr);
    for (int i = 0; i < 16; ++i) floats[i] = float(i);
    // Must come before the values are read back: GL refuses glGetBufferSubData while the buffer is
    // mapped. It also leaves no buffer bound, hence the bind below.
    renderer->vertex_buffer_unmap();
    EXPECT_EQ(gl_integer(GL_ARRAY_BUFFER_BINDING), 0);

    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, buffer);
    float back[16] = {};
    GL_CALL(glGetBufferSubData)(GL_ARRAY_BUFFER, 0, sizeof back, back);
    GLint usage = 0;
    GL_CALL(glGetBufferParameteriv)(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(back[15], 15);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);
    EXPECT_TRUE(renderer->vertex_buffer_kill(buffer));
    // Buffer 0 is no buffer: killing it reports false and mapping it gives null.
    EXPECT_FALSE(renderer->vertex_buffer_kill(0));
    EXPECT_EQ(renderer->vertex_buffer_map(0), nullptr);
}

TEST_F(MeshDrawing, UsageOverridesApplyToNewBuffers) {
    // Asks GL itself for the usage, so the check does not depend on what the store has noted down,
    // and leaves no array buffer bound.
    const auto usage_of = [](u32 buffer) {
        GLint usage = 0;
        GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, buffer);
        GL_CALL(glGetBufferParameteriv)(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
        GL_CALL(glBindBuffer)(GL_ARRAY_BUFFER, 0);
        return usage;
    };
    auto plain = quads_store(1);
    draw(*plain, drawing_paths().front());
    EXPECT_EQ(usage_of(plain->gpu.vertices.id), GL_STATIC_DRAW);
    EXPECT_EQ(plain->gpu.vertex_usage, u32(GL_STATIC_DRAW));

    renderer->set_vertex_index_buffer_usage_override(BUFFER_USAGE_DYNAMIC_DRAW, BUFFER_USAGE_STREAM_DRAW);
    // Needs a store of its own, because the usage is fixed when a buffer is created and `plain`
    // already has its buffers.
    auto overridden = quads_store(1);
    draw(*overridden, drawing_paths().front());
    EXPECT_EQ(usage_of(overridden->gpu.vertices.id), GL_DYNAMIC_DRAW);
    EXPECT_EQ(usage_of(overridden->gpu.indices.id), GL_STREAM_DRAW);
    // The override belongs to the renderer, not to a store, and would go on applying to buffers
    // made later.
    renderer->set_vertex_index_buffer_usage_override(BUFFER_USAGE_NONE, BUFFER_USAGE_NONE);
}

} // namespace
} // namespace omrin::test
