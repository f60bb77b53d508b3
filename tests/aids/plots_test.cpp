/*
 * Tests the graph and the spline, first by the values they compute and then by what they draw.
 * Graph samples are queued with add_curve_scalar and become points only when sync_curve_scalars
 * lays them along the X axis, so the tests sync before they read or draw. Spline tests add keys,
 * then ask for values at chosen times or render the sampled curve with a white program. Drawn
 * lines are looked up by pixel, with one pixel of tolerance to the left and below.
 */
#include "aids/aids_drawing.h"
#include "support/math_matchers.h"

#include <omrin/aids/graph_2d.h>
#include <omrin/aids/line.h>
#include <omrin/aids/mini_spline.h>
#include <omrin/gpu/material.h>

namespace omrin::test {
namespace {

using PlotTest = LibraryTest;

TEST_F(PlotTest, ScalarsScrollThroughTheCurvesPoints) {
    Graph2d graph;
    // Keeps the points in the axis's own coordinates, so that they can be compared directly.
    graph.enable_viewport(false);
    graph.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(100, 0, 0, 1));
    Curve* curve = graph.create_curve(100);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(graph.get_curve(0), curve);
    EXPECT_EQ(graph.get_curve(1), nullptr);
    // 150 samples for 100 points: values 0 to 49 scroll out and 50 to 149 remain. The spacing is
    // the axis length over the point count, 100 / 100 = 1, so the last point lies at x 99 and not
    // 100.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(graph.add_curve_scalar(0, float(i)), 1u);
    EXPECT_EQ(graph.add_curve_scalar(1, 0), 0u);
    EXPECT_EQ(graph.sync_curve_scalars(0), 1u);
    // The samples beyond the point count: 150 - 100 = 50. The empty curve below gives 1 - 0 = 1 in
    // the same way.
    EXPECT_EQ(graph.curve_get_diff_points(0), 50u);
    EXPECT_THAT(curve->get_value_vec4(0), IsNear(vec4(0, 50, 0, 1))) << "the newest hundred, oldest first";
    EXPECT_THAT(curve->get_value_vec4(99), IsNear(vec4(99, 149, 0, 1)));

    graph.set_x_axis_positions(vec4(0, 0, 0, 1), vec4(0, 0, 0, 1));
    graph.sync_curve_scalars(0);
    EXPECT_FLOAT_EQ(curve->get_value_vec4(42).x, 0) << "a zero-length axis lays every sample at its start";
    // The points run from 0 to 99, so 100 is the first index to be refused.
    EXPECT_FALSE(graph.set_curve_value(0, 100, vec4()));
    EXPECT_FALSE(graph.set_curve_color(3, 1, 1, 1, 1));

    // A curve of no points takes samples without dividing by its point count.
    ASSERT_NE(graph.create_curve(0), nullptr);
    graph.add_curve_scalar(1, 5);
    EXPECT_EQ(graph.sync_curve_scalars(1), 1u);
    EXPECT_EQ(graph.curve_get_diff_points(1), 1u);
    Curve stranger;
    // A curve that the graph does not hold must be refused and left alone; this one is on the
    // stack and must not be deleted.
    EXPECT_FALSE(graph.kill_curve(nullptr, &stranger));
    EXPECT_TRUE(graph.kill_curve(nullptr, curve));
    EXPECT_EQ(graph.get_num_curves(), 1u);
}

TEST_F(PlotTest, KilledCurvesLetGoOfTheirMaterials) {
    auto* material = new Material;
    material->add_ref();
    auto* graph = new Graph2d;
    graph->add_ref();
    for (int i = 0; i < 2; ++i) graph->create_curve(4)->add_material(material);
    // One reference from the test and one from each of the two curves.
    ASSERT_EQ(material->get_ref(), 3);
    EXPECT_TRUE(graph->kill_curve(nullptr, graph->get_curve(0)));
    EXPECT_EQ(material->get_ref(), 2);
    graph->release(nullptr);
    EXPECT_EQ(material->get_ref(), 1) << "the graph's clean-up kills the other curve";
    material->release(nullptr);
}

TEST_F(PlotTest, TheSplinePassesThroughItsKeysAndHoldsItsEnds) {
    MiniSpline spline;
    // Filled with 9 so that the zeros below are known to have been written.
    float out[3] = {9, 9, 9};
    spline.get_value(0.5f, out);
    EXPECT_EQ(out[0], 0) << "no keys: zeros";
    spline.add_keyframe(0.5f, 7, 8, 9);
    spline.get_value(3, out);
    EXPECT_FLOAT_EQ(out[2], 9) << "one key: that key";

    MiniSpline line;
    // The keys lie on a straight line with x equal to the time, so the expected value is simply
    // the time, held within 0 to 3. Each add returns the new key's index.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(line.add_keyframe(float(k), float(k), 0, 0), size_t(k));
    line.get_value(1.5f, out);
    EXPECT_FLOAT_EQ(out[0], 1.5f);
    line.get_value(2, out);
    EXPECT_FLOAT_EQ(out[0], 2) << "through an inner key";
    line.get_value(-4, out);
    EXPECT_FLOAT_EQ(out[0], 0) << "before the first key";
    line.get_value(7, out);
    EXPECT_FLOAT_EQ(out[0], 3) << "after the last";
    EXPECT_FALSE(line.set_keyframe(4, 0, 0, 0, 0));
    // A null output is tolerated even when there are keys to evaluate.
    line.get_value(1, nullptr);

    MiniSpline three;
    three.add_keyframe(0, 0, 0, 0);
    three.add_keyframe(0.5f, 1, 0, 0);
    three.add_keyframe(1, 2, 0, 0);
    three.get_value(0.25f, out);
    // Halfway between x 0 and 1, with neighbours 0 (the first key again) and 2, a Catmull-Rom
    // curve gives (-0 + 9 * 0 + 9 * 1 - 2) / 16 = 0.4375.
    EXPECT_FLOAT_EQ(out[0], 0.4375f) << "the first key counts twice at the end";
    // Replaces the last key in place: index 2, time 1, x 4.
    EXPECT_TRUE(three.set_keyframe(2, 1, 4, 0, 0));
    three.get_value(1, out);
    EXPECT_FLOAT_EQ(out[0], 4);
}

/// A program that draws white whatever the vertex colours.
class PlotDrawing : public AidDrawing {
protected:
    PlotDrawing() {
        const std::string pixel = pixel_glsl_opening() + "void main() { color = vec4(1.0); }\n";
        white_program = GpuProgramMgr::get().create_gpu_program_from_shaders(
            renderer, colour_vertex().c_str(), pixel.c_str(), nullptr, nullptr, nullptr, nullptr, "white");
        look_ahead();
    }

    // Stays null if the program could not be made, which is why the spline test checks it before
    // binding.
    GpuProgram* white_program = nullptr;
};

/// Whether a line that should cross pixel (x, y) shows there or on the row or column before.
bool shows(const Frame& frame, int x, int y, Rgb color) {
    // A line on a whole coordinate runs along the edge between two pixels and may fill either. The
    // colour must match exactly, and x and y must be at least 1.
    return frame.pixel(x, y) == color || frame.pixel(x, y - 1) == color || frame.pixel(x - 1, y) == color;
}

TEST_F(PlotDrawing, TheGraphCentresItsAxesAndCurvesOnTheViewport) {
    // Makes one unit a pixel with the origin in the middle. The graph shifts by half its viewport
    // of 64, so its point (8, 8) goes to (-24, -24) and shows at pixel (8, 8).
    camera->build_projection_ortho(-32, 32, -32, 32, 1, 100);
    auto* graph = new Graph2d;
    graph->add_ref();
    graph->set_viewport(0, 0, 64, 64);
    graph->set_x_axis_positions(vec4(8, 8, 0, 1), vec4(56, 8, 0, 1));
    graph->set_y_axis_positions(vec4(8, 8, 0, 1), vec4(8, 56, 0, 1));
    graph->set_x_axis_color(vec4(1, 0, 0, 1), vec4(1, 0, 0, 1));
    graph->set_y_axis_color(vec4(0, 1, 0, 1), vec4(0, 1, 0, 1));
    graph->create_curve(2);
    graph->set_curve_value(0, 0, 16, 40, 0, 1);
    graph->set_curve_value(0, 1, 48, 40, 0, 1);
    graph->set_curve_color(0, 0, 0, 1, 1);
    Frame frame = draw(*graph);
    EXPECT_TRUE(shows(frame, 30, 8, red)) << "the X axis, 8 pixels up from the bottom";
    EXPECT_TRUE(shows(frame, 8, 30, green));
    EXPECT_TRUE(shows(frame, 32, 40, blue)) << "the curve";
    // A point between the axis and the curve, to show that the window is not simply filled.
    EXPECT_EQ(frame.pixel(32, 24), black);

    // Fed samples, the curve shows only as many points as it has samples.
    for (float s : {20.0f, 20.0f}) graph->add_curve_scalar(0, s);
    // The axis is now 40 long for two points, a spacing of 20: x is 8 and 28, and y is the axis's
    // 8 plus the sample's 20.
    graph->set_x_axis_positions(vec4(8, 8, 0, 1), vec4(48, 8, 0, 1));
    graph->sync_curve_scalars(0);
    frame = draw(*graph);
    EXPECT_TRUE(shows(frame, 16, 28, blue)) << "from x 8 to 28 at y 28";
    EXPECT_EQ(frame.pixel(32, 40), black);
    graph->release(renderer);
}

TEST_F(PlotDrawing, TheSplineDrawsItsSamplesOnlyWhenShownAndStartsAnewAfterCleanup) {
    auto* spline = new MiniSpline;
    spline->add_ref();
    spline->add_keyframe(-1, -4, 0, 0);
    spline->add_keyframe(0, -4, 0, 0);
    spline->add_keyframe(1, 4, 0, 0);
    spline->add_keyframe(2, 4, 0, 0);
    // The program and camera bound here serve all the renders below, since the spline is drawn
    // without binding either again.
    ASSERT_TRUE(white_program && white_program->bind(renderer));
    camera->bind(renderer);
    clear();
    spline->render(renderer);
    Frame frame = read();
    // The window shows 5 pixels to a unit around its middle at 31.5, so x 2 falls in column 41 and
    // x -3 in column 16.
    EXPECT_TRUE(shows(frame, int(31.5f + 5 * 2), 32, white)) << "samples from x -4 to 4 along y 0";
    EXPECT_TRUE(shows(frame, int(31.5f + 5 * -3), 32, white));
    EXPECT_EQ(at(frame, 0, 2), black);
    spline->set_render_state(false);
    clear();
    spline->render(renderer);
    EXPECT_EQ(read().count_other_than(black), 0) << "a hidden spline draws nothing";
    // Shown again before the cleanup, so that the drawing afterwards does not depend on whether
    // cleanup resets the flag.
    spline->set_render_state(true);

    spline->cleanup(renderer);
    // An index of 0 shows that cleanup dropped the four old keys.
    EXPECT_EQ(spline->add_keyframe(0, 0, -2, 0), 0u);
    spline->add_keyframe(1, 0, 2, 0);
    clear();
    spline->render(renderer);
    frame = read();
    EXPECT_TRUE(shows(frame, 32, int(31.5f + 5 * 1), white)) << "the new keys, up the window";
    // The old horizontal line must be gone, so the samples were built again from the new keys.
    EXPECT_FALSE(shows(frame, int(31.5f + 5 * 2), 32, white));
    spline->release(renderer);
}

} // namespace
} // namespace omrin::test
