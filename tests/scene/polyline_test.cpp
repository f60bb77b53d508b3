/*
 * Checks a polyline from its vertex store up to the pixels it leaves in a window. The PolylineTest
 * cases work on the CPU side alone: sizes, offsets, sharing of the reference-counted store and
 * recolouring. The PolylineDrawing cases fill the store with make_lines or by hand, draw it along
 * the paths that the context offers, and read the frame back to see which lines show. Several of
 * them write straight into the store to get past the setters of Polyline. The last cases call the
 * renderer's prepare, draw, finish and free steps themselves, where the order of the calls and the
 * calling thread matter.
 */
#include "scene/geometry_drawing.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/geometry/polyline.h>

#include <cstring>
#include <thread>

namespace omrin::test {
namespace {

using PolylineTest = LibraryTest;

TEST_F(PolylineTest, APolylineSizesItsStoreAndCountsItsLines) {
    Polyline line;
    PolylineData* store = line.get_polyline_data();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get_ref(), 1);
    EXPECT_EQ(store->render_mode, LINE_RENDER_MODE_LINE_STRIP);
    EXPECT_EQ(line.get_vertex_end_offset(), -1);
    EXPECT_EQ(line.get_type(), NODE_TYPE_POLYLINE);

    ASSERT_TRUE(line.initialize(10, LINE_RENDER_MODE_LINES));
    EXPECT_EQ(store->num_lines, 5u);
    EXPECT_THAT(line.get_vertex_color(9), IsNear(vec4(0, 0, 0, 1)));
    // An odd vertex is left out of the line count: 7 vertices make 7 / 2 = 3 lines. The store
    // pointer taken at the top is still used afterwards, so allocating again must keep the same
    // store object.
    ASSERT_TRUE(line.alloc_vertex_data(7));
    EXPECT_EQ(store->num_lines, 3u);

    EXPECT_FALSE(line.set_vertex_position(7, vec4()));
    // Clears the flag that the allocation may have left set, so that the check below can only see
    // what set_vertex_position did.
    store->vertices.update_needed(false);
    EXPECT_TRUE(line.set_vertex_position(3, 1, 2, 3));
    EXPECT_THAT(line.get_vertex_position(3), IsNear(vec4(1, 2, 3, 1)));
    EXPECT_TRUE(store->vertices.is_update_needed());
    line.set_line_color(2, vec4(1, 0, 0, 1), vec4(0, 1, 0, 1));
    EXPECT_THAT(line.get_vertex_color(5), IsNear(vec4(0, 1, 0, 1)));
    line.set_line_position(3, vec4(9, 9, 9, 1), vec4(9, 9, 9, 1)); // line 3 would need vertex 7
    // Vertex 6 does exist among the 7, but it keeps its default: a line that does not fit as a
    // whole must not be written by half.
    EXPECT_THAT(line.get_vertex_position(6), IsNear(vec4(0, 0, 0, 1)));
}

TEST_F(PolylineTest, LinesAddedOneByOneBecomeTheStoreAtTheBuild) {
    Polyline line;
    EXPECT_EQ(line.add_line(vec4(0, 0, 0, 1), vec4(1, 0, 0, 1)), 0u);
    EXPECT_EQ(line.add_line(vec4(1, 0, 0, 1), vec4(1, 1, 0, 1)), 1u);
    line.build();
    EXPECT_EQ(line.get_num_vertices(nullptr), 4u);
    EXPECT_EQ(line.get_polyline_data()->num_lines, 2u);
    // No colours were given, so these are the defaults that the build hands out: red on the first
    // vertex of a line, green on the second.
    EXPECT_THAT(line.get_vertex_color(2), IsNear(vec4(1, 0, 0, 1)));
    EXPECT_THAT(line.get_vertex_color(3), IsNear(vec4(0, 1, 0, 1)));
    EXPECT_THAT(line.get_polyline_data()->vertices.get(0).normal, IsNear(vec4(0, 1, 0, 0)));
    // Both calls return false once build has run, because no added lines are left waiting to be
    // dropped or built.
    EXPECT_FALSE(line._user_geometry_cleanup()) << "the build took them";
    EXPECT_FALSE(line._user_geometry_build());
}

TEST_F(PolylineTest, OffsetsAreCutToTheVerticesAndLines) {
    Polyline line;
    line.initialize(10, LINE_RENDER_MODE_LINES);
    struct Row {
        void (Polyline::*set)(int);
        int value;
        int (Polyline::*get)() const;
        int expected;
    };
    const Row rows[] = {
        {&Polyline::set_line_start_offset, 3, &Polyline::get_vertex_start_offset, 6},
        {&Polyline::set_line_start_offset, 9, &Polyline::get_line_start_offset, 5},
        {&Polyline::set_line_start_offset, 9, &Polyline::get_vertex_start_offset, 10},
        {&Polyline::set_vertex_end_offset, 20, &Polyline::get_vertex_end_offset, 10},
        {&Polyline::set_line_end_offset, -1, &Polyline::get_line_end_offset, 5},
        {&Polyline::set_line_end_offset, -1, &Polyline::get_vertex_end_offset, 10},
    };
    for (const Row& row : rows) {
        (line.*row.set)(row.value);
        EXPECT_EQ((line.*row.get)(), row.expected) << row.value;
    }
}

TEST_F(PolylineTest, SharingTheStoreAlreadyHeldKeepsIt) {
    Polyline a, b;
    a.initialize(4, LINE_RENDER_MODE_LINES);
    PolylineData* store = a.get_polyline_data();
    // Sharing with itself is the risky case: if the old store were released before the new one is
    // taken, the only reference would drop to zero and the store would be gone.
    ASSERT_TRUE(a.share_polyline_data(nullptr, &a));
    EXPECT_EQ(store->get_ref(), 1);
    ASSERT_TRUE(b.share_polyline_data(nullptr, &a));
    EXPECT_EQ(store->get_ref(), 2);
    EXPECT_EQ(b.get_num_vertices(nullptr), 4u);
    // Gives up only a's reference. The store lives on for b, while a has none left, so its setter
    // refuses and its getter falls back to vec4().
    a.cleanup_polyline_data(nullptr);
    EXPECT_EQ(b.get_polyline_data()->get_ref(), 1);
    EXPECT_FALSE(a.set_vertex_color(0, vec4()));
    EXPECT_THAT(a.get_vertex_color(0), IsNear(vec4()));
}

TEST_F(PolylineTest, RecolouringReachesDescendantsOnlyWhenAsked) {
    Polyline* parent = new Polyline;
    parent->add_ref();
    Polyline* child = new Polyline;
    // The child is held by its parent alone, so releasing the parent at the end is enough for
    // both.
    parent->add_child(child);
    parent->initialize(2, LINE_RENDER_MODE_LINES);
    child->initialize(2, LINE_RENDER_MODE_LINES);
    // With a null second argument only the parent's own vertices change, and the child keeps its
    // default black.
    parent->set_vertices_color(vec4(1, 0, 0, 1), nullptr);
    EXPECT_THAT(child->get_vertex_color(0), IsNear(vec4(0, 0, 0, 1)));
    parent->set_vertices_color(vec4(0, 0, 1, 1), parent);
    EXPECT_THAT(child->get_vertex_color(1), IsNear(vec4(0, 0, 1, 1)));
    parent->release();
}

// The vertex colour goes to the pixel unchanged, so a frame can be compared with the exact colours
// put into the store.
constexpr const char* line_program = R"(
[Vertex_Shader]
#version 150
in vec4 omrin_Position; in vec4 omrin_Color;
uniform mat4 omrin_ModelViewProjectionMatrix;
out vec4 shade;
void main() { shade = omrin_Color; gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }
[Pixel_Shader]
#version 150
in vec4 shade; out vec4 frag;
void main() { frag = shade; }
)";

class PolylineDrawing : public PathDrawing {
protected:
    // Gives back the one reference taken where line is created. This body runs before the base
    // class destructors, so the renderer is still there to be passed.
    ~PolylineDrawing() override { line->release(renderer); }

    Frame draw(DrawingPath path) { return draw_by(path, *line, line_program, "lines"); }

    /// `count` vertical lines, one every eighth of the window from its left edge, red then green.
    void make_lines(size_t count) {
        ASSERT_TRUE(line->initialize(2 * count, LINE_RENDER_MODE_LINES));
        for (size_t i = 0; i < count; ++i) {
            const float x = -1 + (8.0f * float(i) + 4.5f) / 32; // on a pixel centre
            line->set_line_position(i, vec4(x, -1, 0, 1), vec4(x, 1, 0, 1));
            // Both ends are red, so no blend along the line can come near black, the one colour
            // that shows tests against.
            line->set_line_color(i, vec4(1, 0, 0, 1), vec4(1, 0, 0, 1));
        }
    }

    /// Whether line i of make_lines shows at mid height.
    bool shows(const Frame& frame, size_t i) const { return frame.pixel(int(4 + 8 * i), 32) != black; }

    Polyline* line = [] {
        auto* created = new Polyline;
        created->add_ref();
        return created;
    }();
};

TEST_F(PolylineDrawing, EachModeJoinsTheVerticesItsWay) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        // A square of four corners on pixel centres: the loop closes its left side, the strip does not.
        constexpr float edge = 0.5f - 1 / 64.0f;
        ASSERT_TRUE(line->initialize(4, LINE_RENDER_MODE_LINES));
        // With edge = 0.484375 the sides fall at 16.5 and 47.5 in the window, hence pixels 16 and
        // 47 below. The corners run bottom left, bottom right, top right, top left: separate lines
        // give bottom and top, the strip adds the right side, and the loop joins the last corner
        // to the first.
        const float corners[4][2] = {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}};
        for (size_t i = 0; i < 4; ++i) {
            line->set_vertex_position(i, corners[i][0], corners[i][1], 0);
            line->set_vertex_color(i, vec4(0, 1, 0, 1));
        }
        for (const auto& [mode, bottom, right, left] :
             {std::tuple{LINE_RENDER_MODE_LINES, true, false, false},
              {LINE_RENDER_MODE_LINE_STRIP, true, true, false},
              {LINE_RENDER_MODE_LINE_LOOP, true, true, true}}) {
            // The mode is changed in the store without filling the vertices again, so each draw
            // has to read it afresh.
            line->get_polyline_data()->render_mode = mode;
            const Frame frame = draw(path);
            EXPECT_EQ(frame.pixel(32, 16) == green, bottom) << mode;
            EXPECT_EQ(frame.pixel(47, 32) == green, right) << mode;
            EXPECT_EQ(frame.pixel(16, 32) == green, left) << mode;
        }
        line->get_polyline_data()->render_mode = LINE_RENDER_MODE(3);
        EXPECT_EQ(draw(path).count_other_than(black), 0) << "an unknown mode draws nothing";
    }
}

TEST_F(PolylineDrawing, TheDrawRangeStaysWithinTheVertices) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        make_lines(8);
        line->set_vertex_start_offset(10);
        Frame frame = draw(path);
        EXPECT_FALSE(shows(frame, 4));
        EXPECT_TRUE(shows(frame, 5)) << "from vertex 10 to the end, and no further";
        EXPECT_TRUE(shows(frame, 7));

        line->set_line_start_offset(2);
        line->set_line_end_offset(2);
        frame = draw(path);
        EXPECT_FALSE(shows(frame, 1));
        EXPECT_TRUE(shows(frame, 2));
        EXPECT_TRUE(shows(frame, 3));
        EXPECT_FALSE(shows(frame, 4)) << "the end offset counts vertices";

        line->get_polyline_data()->vertex_start_offset = 14;
        line->get_polyline_data()->vertex_end_offset = 1000;
        frame = draw(path);
        EXPECT_FALSE(shows(frame, 6));
        EXPECT_TRUE(shows(frame, 7)) << "a count past the end is cut to it";
    }
}

TEST_F(PolylineDrawing, VerticesAllocatedAgainAreDrawnAnew) {
    for (DrawingPath path : drawing_paths()) {
        SCOPED_TRACE(path);
        make_lines(2);
        ASSERT_TRUE(shows(draw(path), 1));
        make_lines(8);
        const Frame frame = draw(path);
        for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(shows(frame, i)) << i;
    }
}

TEST_F(PolylineDrawing, FinishUndoesThePathThatPrepareTook) {
    ONLY_ON(compatibility);
    make_lines(1);
    // Leaves a vertex array object on the store, so the next draw, by client arrays, has to cope
    // with one made by another path.
    draw(DrawingPath::vertex_array_object);
    ASSERT_NE(line->get_polyline_data()->vertex_array, 0u);
    EXPECT_TRUE(shows(draw(DrawingPath::client_arrays), 0));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << "the client arrays are switched off again";
    EXPECT_EQ(gl_integer(GL_ARRAY_BUFFER_BINDING), 0);

    // Whatever the flag says by then.
    PolylineData* data = line->get_polyline_data();
    data->set_use_generic_vertex_attribs_state(false);
    ASSERT_TRUE(renderer->polyline_render_prepare(data));
    // The flag is flipped between prepare and finish. A finish that went by the flag, and not by
    // what prepare did, would leave GL_VERTEX_ARRAY enabled.
    data->set_use_generic_vertex_attribs_state(true);
    EXPECT_TRUE(renderer->polyline_render_finish(data));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(PolylineDrawing, ADrawAfterAFailedPrepareIsSkipped) {
    PolylineData* data = line->get_polyline_data();
    // Picks the path that suits the context, so that the empty store is the only reason for
    // prepare to fail.
    data->set_use_generic_vertex_attribs_state(!context_is(fixed_pipeline));
    EXPECT_FALSE(renderer->polyline_render_prepare(data)) << "no vertices";
    // Asks for 100 vertices that do not exist; the draw has to notice the failed prepare and issue
    // nothing.
    renderer->polyline_render_draw(data, 0, 100);
    EXPECT_TRUE(renderer->polyline_render_finish(data));
    EXPECT_EQ(read().count_other_than(black), 0);
}

TEST_F(PolylineDrawing, OnlyTheCreatingThreadFreesTheBuffer) {
    make_lines(1);
    draw(drawing_paths().front());
    PolylineData* data = line->get_polyline_data();
    // The id is copied because a successful free sets the field to 0, and the name is still needed
    // to ask GL about it.
    const u32 buffer = data->vertex_buffer.id;
    ASSERT_TRUE(GL_CALL(glIsBuffer)(buffer));
    // A GL context is current on one thread at a time, so this new thread has none and a delete
    // from it could not work. The free must therefore leave the id alone for the creating thread
    // to use later. Joining at once keeps the two threads from touching the data together.
    std::thread([&] { renderer->polyline_gpu_free(data); }).join();
    EXPECT_EQ(data->vertex_buffer.id, buffer);
    renderer->polyline_gpu_free(data);
    EXPECT_EQ(data->vertex_buffer.id, 0u);
    EXPECT_FALSE(GL_CALL(glIsBuffer)(buffer));
}

TEST_F(PolylineDrawing, TessellationDrawsPatchesInAnyMode) {
    ONLY_ON(modern);
    if (gl_version() < 40) GTEST_SKIP() << "tessellation needs OpenGL 4";
    // The vertex stage applies no matrix, since make_lines already gives clip space positions.
    // Outer levels of 1 and 1 ask for one isoline of one segment, so each patch of two vertices
    // comes out as the same straight line.
    constexpr const char* text = R"(
[Vertex_Shader]
#version 400
in vec4 omrin_Position;
void main() { gl_Position = omrin_Position; }
[TessControl_Shader]
#version 400
layout(vertices = 2) out;
void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    gl_TessLevelOuter[0] = 1.0;
    gl_TessLevelOuter[1] = 1.0;
}
[TessEval_Shader]
#version 400
layout(isolines) in;
void main() { gl_Position = mix(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_TessCoord.x); }
[Pixel_Shader]
#version 400
out vec4 frag;
void main() { frag = vec4(0.0, 0.0, 1.0, 1.0); }
)";
    program =
        GpuProgramMgr::get().create_gpu_program_from_memory(renderer, text, std::strlen(text), "isolines");
    ASSERT_NE(program, nullptr);
    // The GL default is 3 vertices per patch, which would make one patch of the 4 vertices and
    // drop the last. With 2, every line is a patch of its own.
    GL_CALL(glPatchParameteri)(GL_PATCH_VERTICES, 2);
    make_lines(2);
    line->set_tessellation_state(true, nullptr);
    line->get_polyline_data()->render_mode = LINE_RENDER_MODE_LINE_LOOP;
    const Frame frame = draw(DrawingPath::vertex_array_object);
    EXPECT_EQ(frame.pixel(4, 32), blue) << "drawn by the evaluation stage";
    EXPECT_EQ(frame.pixel(12, 32), blue);
    EXPECT_EQ(frame.pixel(8, 32), black) << "a loop would have crossed here";
}

} // namespace
} // namespace omrin::test
