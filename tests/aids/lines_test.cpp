/*
 * Checks the aids made of lines, from single segments and curves to gizmos and the grid. The
 * LineTest cases read the vertices kept in memory, while the LineDrawing cases draw and sample the
 * frame at scene positions, at first looking down on the XZ plane. Gizmos take their parameters
 * first and build() second; an update after that moves vertices already built. The last cases
 * check that no line is drawn twice and that GL buffers go with their owner.
 */
#include "aids/aids_drawing.h"
#include "support/math_matchers.h"

#include <omrin/aids/gizmos.h>
#include <omrin/aids/grid.h>
#include <omrin/aids/line.h>

#include <cmath>

namespace omrin::test {
namespace {

using LineTest = LibraryTest;

TEST_F(LineTest, FactorsCutTheSegmentFromTheStoredEnds) {
    Line line;
    EXPECT_THAT(line.get_vertex_position(0), IsNear(vec4(-1, 0, 0, 1)));
    EXPECT_THAT(line.get_vertex_color(1), IsNear(vec4(1, 1, 1, 1)));
    // Each factor cuts its share of the length from its own end: -1 + 0.25 * 2 = -0.5 and 1 - 0.25
    // * 2 = 0.5.
    line.set_start_factor(0.25f);
    line.set_end_factor(0.25f);
    EXPECT_THAT(line.get_vertex_position(0), IsNear(vec4(-0.5f, 0, 0, 1)));
    EXPECT_THAT(line.get_vertex_position(1), IsNear(vec4(0.5f, 0, 0, 1)));
    line.set_start_factor(0.5f);
    EXPECT_THAT(line.get_vertex_position(0), IsNear(vec4(0, 0, 0, 1))) << "measured on the whole segment";
    // The new end shows exactly as given, although an end factor of 0.25 was set before.
    line.set_end_position(3, 0, 0);
    EXPECT_THAT(line.get_vertex_position(1), IsNear(vec4(3, 0, 0, 1)));
}

TEST_F(LineTest, ACurveMirrorsItsValuesAndRefusesIndicesPastThem) {
    Curve curve;
    EXPECT_FALSE(curve.set_value(0, vec4(1, 1, 1, 1))) << "no values yet";
    // Reading a value that does not exist gives the origin with w = 1.
    EXPECT_THAT(curve.get_value_vec4(3), IsNear(vec4(0, 0, 0, 1)));
    ASSERT_TRUE(curve.alloc(5));
    EXPECT_TRUE(curve.set_value(4, 1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_THAT(curve.get_vertex_position(4), IsNear(vec4(1, 2, 3, 1)));
    EXPECT_FALSE(curve.set_value(5, vec4(9, 9, 9, 1)));
    // The cast picks the pointer overload, which must refuse null even for a valid index.
    EXPECT_FALSE(curve.set_value(0, static_cast<const float*>(nullptr)));
    EXPECT_EQ(curve.get_value_vec4_ptr(5), nullptr);
    EXPECT_FLOAT_EQ(curve.get_value_xyzw_ptr(4)[1], 2);
    // Allocating no values empties the curve, which then refuses index 0 as it did before its
    // first alloc().
    curve.alloc(0);
    EXPECT_EQ(curve.get_num_points(), 0u);
    EXPECT_EQ(curve.get_num_vertices(), 0u);
    EXPECT_FALSE(curve.set_value(0, vec3(1, 1, 1)));

    Point point(vec3(1, 2, 3));
    EXPECT_THAT(point.get_vertex_position(0), IsNear(vec4(1, 2, 3, 1)));
    EXPECT_THAT(point.get_vertex_color(0), IsNear(vec4(1, 1, 1, 1)));
}

TEST_F(LineTest, GizmosBuildTheirVerticesOnceAfterEachSetter) {
    Circle circle;
    circle.set_params(10, 2, 1, 0, 0, 1);
    circle.build();
    EXPECT_EQ(circle.get_num_vertices(), 3u) << "raised to three segments";
    EXPECT_EQ(circle.get_segments(), 3u);
    circle.set_params(10, 10, 1, 0, 0, 1);
    circle.build();
    // Ten segments are 36 degrees apart, turned into radians here, so vertex 1 lies near (8.09, 0,
    // 5.88).
    const float step = 36 * 0.01745328f;
    EXPECT_THAT(circle.get_vertex_position(1), IsNear(vec4(10 * std::cos(step), 0, 10 * std::sin(step), 1)));
    EXPECT_THAT(circle.get_vertex_color(9), IsNear(vec4(1, 0, 0, 1)));

    Bone bone;
    bone.build();
    EXPECT_EQ(bone.get_num_vertices(), 76u);
    EXPECT_TRUE(bone.update_bone_length(5));
    // These four vertices share the tip, so a new length has to move them together.
    for (size_t apex : {68u, 70u, 72u, 74u})
        EXPECT_THAT(bone.get_vertex_position(apex), IsNear(vec4(0, 7, 0, 1)));
    Bone flat;
    // These parameters give 60 vertices, too few to hold the tip's 68 to 74, so the length update
    // has to refuse.
    flat.set_build_params(2, 10, 0, 1, 1, 1, 1);
    flat.build();
    EXPECT_EQ(flat.get_num_vertices(), 60u);
    EXPECT_FALSE(flat.update_bone_length(5));

    Box box;
    box.build();
    box.update_size(2, 4, 6);
    // The box is centred on the origin, so a size of 2, 4, 6 reaches 1, 2 and 3 each way.
    EXPECT_THAT(box.get_vertex_position(0), IsNear(vec4(-1, -2, 3, 1)));
    // Every one of the twelve edges runs along one axis.
    for (size_t k = 0; k < 12; ++k) {
        const vec4 d = box.get_vertex_position(2 * k + 1) - box.get_vertex_position(2 * k);
        // A sum of 0 would be an edge without length, and 2 or 3 a diagonal.
        const int axes = (d.x != 0) + (d.y != 0) + (d.z != 0);
        EXPECT_EQ(axes, 1) << "edge " << k;
    }

    Pyramid pyramid;
    pyramid.set_params_v2(2, 3, 1, 1, 1, 1, 1);
    pyramid.build();
    // The base lies at y = 1 and the pyramid is 3 tall, which puts the tip at 4.
    EXPECT_THAT(pyramid.get_vertex_position(8), IsNear(vec4(0, 4, 0, 1)));
    EXPECT_THAT(pyramid.get_vertex_position(0), IsNear(vec4(-1, 1, 1, 1)));
}

using LineDrawing = AidDrawing;

TEST_F(LineDrawing, TheGridShowsEachGroupOfLinesInItsColour) {
    auto* grid = new Grid;
    grid->add_ref();
    Frame frame = draw(*grid);
    // Samples at 2.5 fall halfway between the sub-divisions, so no crossing line can colour them.
    EXPECT_EQ(at(frame, 2.5f, 0), red) << "the X axis";
    EXPECT_EQ(at(frame, 0, 2.5f), blue) << "the Z axis, up the window";
    EXPECT_EQ(at(frame, 5, 2.5f), yellow) << "the frame";
    EXPECT_EQ(at(frame, 2.5f, -5), yellow);
    EXPECT_THAT(at(frame, 1, 2.5f), IsAbout(grey)) << "a sub-division";
    EXPECT_THAT(at(frame, 2.5f, 4), IsAbout(grey));
    EXPECT_EQ(at(frame, 1.5f, 1.5f), black) << "inside a cell";

    // With the axes and the frame off, the sub-divisions must also fill the places those lines had
    // taken.
    grid->set_display_lines_options(false, true);
    frame = draw(*grid);
    EXPECT_THAT(at(frame, 5, 2.5f), IsAbout(grey)) << "edge to edge, without the frame";
    EXPECT_THAT(at(frame, 0, 2.5f), IsAbout(grey)) << "and through the centre";

    grid->set_display_lines_options(true, true);
    grid->set_num_subdiv(0, 0);
    frame = draw(*grid);
    EXPECT_EQ(at(frame, 1, 2.5f), black) << "no sub-divisions, and no division by zero";
    EXPECT_EQ(at(frame, 5, 2.5f), yellow);
    grid->release(renderer);
}

TEST_F(LineDrawing, GizmosDrawWhereTheirShapesLie) {
    auto* root = new Object;
    root->add_ref();
    auto* sphere = new Sphere;
    sphere->set_params(4, 32, 0, 1, 0, 1);
    root->add_child(sphere);
    auto* box = new Box;
    box->set_build_params(10, 10, 10, 1, 0, 1, 1);
    root->add_child(box);
    root->build();
    sphere->build();
    box->build();
    Frame frame = draw(*root);
    EXPECT_EQ(at(frame, 0, 4), green) << "the sphere's circle in the XZ plane";
    EXPECT_EQ(at(frame, 0, 2), green) << "the circle turned about Z, seen edge on";
    EXPECT_EQ(at(frame, 2, 0), green) << "the circle turned about X, seen edge on";
    EXPECT_EQ(at(frame, 5, 0), magenta) << "a side of the box";
    // This point is about 2.83 from the centre, inside the radius of 4, and off both circles seen
    // edge on.
    EXPECT_EQ(at(frame, 2, 2), black);

    // Each circle now takes the colour of the axis square to its plane: XZ green, XY blue, YZ red.
    sphere->enable_rgb_color(true);
    look_ahead();
    frame = draw(*root);
    EXPECT_EQ(at(frame, 2, 0), green) << "the first pass, edge on";
    EXPECT_EQ(at(frame, 0, 2), red) << "the third pass, turned about Z, edge on";
    EXPECT_GT(frame.count(blue), 60) << "the second pass, face on: a whole circle";
    root->release(renderer);
}

TEST_F(LineDrawing, TheGridAndTheSphereDrawEachLineOnce) {
    // Added up without a depth test, a line drawn twice shows twice as bright.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // 0.4 of 255 is 102; a second drawing would add up to 204. A sub-division beneath the axis
    // would show as well, by adding its grey.
    const Rgb once{0, 102, 0};
    auto* grid = new Grid;
    grid->add_ref();
    grid->set_main_z_axis_color(0, 0.4f, 0, 1);
    EXPECT_THAT(at(draw(*grid), 0, 2.5f), IsAbout(once)) << "the Z axis, the grid's last line";
    grid->release(renderer);

    auto* sphere = new Sphere;
    sphere->add_ref();
    sphere->set_params(4, 32, 0, 0.4f, 0, 1);
    sphere->build();
    // From +X the third pass, the sphere's last, is face on: a whole circle.
    camera->set_up(vec4(0, 1, 0, 0));
    camera->set_position(vec4(10, 0, 0, 1));
    camera->set_lookat(vec4(0, 0, 0, 1));
    EXPECT_GT(draw(*sphere).count(once), 60);
    sphere->release(renderer);
    glDisable(GL_BLEND);
}

TEST_F(LineDrawing, AidsReleasedUndrawnOrThroughTheirParentLeaveNothing) {
    // None of these was built or drawn, so release has to cope with aids that own no GL buffer
    // yet.
    for (Object* aid : std::initializer_list<Object*>{new Grid, new Sphere, new Line, new Curve, new Box}) {
        aid->add_ref();
        aid->release(renderer);
    }
    auto* root = new Object;
    root->add_ref();
    auto* grid = new Grid;
    root->add_child(grid);
    auto* sphere = new Sphere;
    root->add_child(sphere);
    sphere->build();
    draw(*root);
    ASSERT_NE(grid->get_line(), nullptr);
    // The id is copied now because the line goes with the tree.
    const u32 buffer = grid->get_line()->get_polyline_data()->vertex_buffer.id;
    // Without this check, the last one would also pass for a buffer that never existed.
    ASSERT_TRUE(GL_CALL(glIsBuffer)(buffer));
    root->release(renderer);
    EXPECT_FALSE(GL_CALL(glIsBuffer)(buffer));
}

} // namespace
} // namespace omrin::test
