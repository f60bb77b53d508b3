/*
 * Checks a bar of LEDs in its two looks, first through the vertices it keeps in memory and then
 * through the pixels it draws. initialize() with a count alone gives one point per LED; a further
 * size argument gives a child plane whose columns take the LED colours. Calling both forms on one
 * bar leaves it with both looks, and set_led_color() then writes to each. The drawing tests scale
 * the bar by 0.2, so an LED at x = 2 shows at 0.4 in the window.
 */
#include "aids/points_drawing.h"
#include "scene/geometry_drawing.h"
#include "support/library_test.h"
#include "support/math_matchers.h"

#include <omrin/aids/led_bar.h>
#include <omrin/scene/geometry/flat_shapes.h>

namespace omrin::test {
namespace {

using LedBarTest = LibraryTest;

// The node type is what makes the static_cast valid. Null means that no child is a plane, so
// assert on the result before using it.
MeshPlane* plane_of(QuenLedBar& bar) {
    for (size_t i = 0; i < bar.get_num_children(); ++i) {
        if (bar.get_child(i)->get_type() == NODE_TYPE_MESH_PLANE)
            return static_cast<MeshPlane*>(bar.get_child(i));
    }
    return nullptr;
}

TEST_F(LedBarTest, PointsRunFromTheStartAStepShortOfTheEnd) {
    QuenLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4));
    EXPECT_EQ(bar.get_num_leds(), 4u);
    EXPECT_EQ(bar.get_num_vertices(), 4u);
    // The step is the length over the count, 8 / 4 = 2, so the end at 4 gets no LED.
    const float xs[] = {-4, -2, 0, 2};
    for (size_t i = 0; i < 4; ++i) {
        const Vertex led = bar.get_vertex_v2(i);
        EXPECT_THAT(led.position, IsNear(vec4(xs[i], 0, 0, 1))) << i;
        EXPECT_THAT(led.color, IsNear(vec4(1, 1, 1, 1))) << i;
        EXPECT_THAT(led.normal, IsNear(vec4(0, 1, 0, 0))) << i;
    }
    // Index 4 is one past the last LED: the pointer getter answers null, the value getter a
    // default vertex.
    EXPECT_EQ(bar.get_vertex(4), nullptr);
    EXPECT_THAT(bar.get_vertex_v2(4).position, IsNear(vec4()));

    // A colour for an LED past the end must be dropped without touching the others.
    bar.set_led_color(4, 1, 0, 0, 1);
    for (size_t i = 0; i < 4; ++i) EXPECT_THAT(bar.get_vertex_v2(i).color, IsNear(vec4(1, 1, 1, 1))) << i;
    bar.set_led_color(2, vec4(0, 0, 1, 1));
    EXPECT_THAT(bar.get_vertex(2)->color, IsNear(vec4(0, 0, 1, 1)));
}

TEST_F(LedBarTest, EachLedColoursOneColumnOfTheStripAfterTheFirst) {
    QuenLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(0, 6, 8), 4, 1));
    MeshPlane* plane = plane_of(bar);
    ASSERT_NE(plane, nullptr);
    // Four LEDs make five columns in two rows, stored row by row, so column c is vertices c and c
    // + 5.
    EXPECT_EQ(plane->get_num_vertices(), 10u);
    // The root of 6 * 6 + 8 * 8 is 10.
    EXPECT_FLOAT_EQ(plane->get_width(), 10) << "the length of the segment, whichever way it runs";
    EXPECT_FLOAT_EQ(plane->get_height(), 1);

    bar.set_led_color(0, 1, 0, 0, 1);
    bar.set_led_color(3, vec4(0, 1, 0, 1));
    // LED i colours column i + 1: LED 0 has vertices 1 and 6, LED 3 has 4 and 9. Column 0 belongs
    // to no LED and stays white.
    for (size_t v : {1, 6}) EXPECT_THAT(plane->get_vertex_color(v), IsNear(vec4(1, 0, 0, 1))) << v;
    for (size_t v : {4, 9}) EXPECT_THAT(plane->get_vertex_color(v), IsNear(vec4(0, 1, 0, 1))) << v;
    for (size_t v : {0, 2, 5, 7}) EXPECT_THAT(plane->get_vertex_color(v), IsNear(vec4(1, 1, 1, 1))) << v;
    EXPECT_THAT(plane->get_vertex_normal(6), IsNear(vec4(0, 1, 0, 0)));

    // With both looks an LED changes both, and the plane's vertex shows over the point.
    ASSERT_TRUE(bar.initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4));
    // The plane pointer was taken before the second initialize(), which must therefore keep the
    // plane it finds.
    bar.set_led_color(1, 0, 0, 1, 1);
    EXPECT_THAT(plane->get_vertex_color(2), IsNear(vec4(0, 0, 1, 1)));
    EXPECT_THAT(plane->get_vertex_color(7), IsNear(vec4(0, 0, 1, 1)));
    EXPECT_THAT(bar.get_vertex(1)->color, IsNear(vec4(0, 0, 1, 1)));
    EXPECT_THAT(bar.get_vertex_v2(1).position, IsNear(plane->get_vertex_v2(1).position));
}

class LedBarDrawing : public ColourDrawing {
protected:
    /// A bar a fifth of its size, so that the default segment from -4 to 4 fits the window.
    static QuenLedBar* small_bar() {
        auto* bar = new QuenLedBar;
        bar->set_scale(0.2f, 0.2f, 0.2f);
        return bar;
    }
};

TEST_F(LedBarDrawing, PointsShowTheirLedsColours) {
    QuenLedBar* bar = small_bar();
    bar->add_ref();
    bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4);
    bar->set_led_color(0, 1, 0, 0, 1);
    bar->set_led_color(1, vec4(0, 1, 0, 1));
    bar->set_led_color(2, 0, 0, 1, 1);
    const Frame frame = draw(bar);
    // The LEDs at -4, -2, 0 and 2 show at a fifth of that. The last was given no colour and keeps
    // its white.
    EXPECT_EQ(at(frame, -0.8f), red);
    EXPECT_EQ(at(frame, -0.4f), green);
    EXPECT_EQ(at(frame, 0), blue);
    EXPECT_EQ(at(frame, 0.4f), white);
    EXPECT_EQ(at(frame, 0.8f), black) << "no LED at the end";
    bar->release(renderer);
}

TEST_F(LedBarDrawing, TheStripBlendsTheColumnsItsLedsColour) {
    QuenLedBar* bar = small_bar();
    bar->add_ref();
    bar->set_orientation_euler_xyz(90, 0, 0); // the strip faces the camera
    bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4, 1);
    bar->set_led_color(0, 1, 0, 0, 1);
    bar->set_led_color(1, 0, 0, 1, 1);
    bar->set_led_color(2, 0, 0, 1, 1);
    bar->set_led_color(3, 0, 1, 0, 1);
    const Frame frame = draw(bar);
    // The columns show at -0.8, -0.4, 0, 0.4 and 0.8 in white, red, blue, blue and green. Each of
    // these samples lies midway between two columns, so it shows their mean.
    EXPECT_THAT(at(frame, 0.2f), IsAbout(blue)) << "between the columns of LEDs 1 and 2";
    EXPECT_THAT(at(frame, -0.6f), IsAbout({255, 128, 128}, 6)) << "from the white first column to red";
    EXPECT_THAT(at(frame, 0.6f), IsAbout({0, 128, 128}, 6)) << "from blue to green";
    EXPECT_EQ(at(frame, -0.9f), black);
    EXPECT_EQ(at(frame, 0.9f), black);
    EXPECT_EQ(at(frame, 0, 0.2f), black) << "the strip is 1 deep, a fifth of it shown";
    EXPECT_THAT(at(frame, 0, 0.05f), IsAbout(blue));
    bar->release(renderer);
}

TEST_F(LedBarDrawing, ABarOfNoLedsDrawsNothing) {
    QuenLedBar* bar = small_bar();
    bar->add_ref();
    bar->set_orientation_euler_xyz(90, 0, 0);
    // A count of zero is valid input for both looks, not a failure.
    EXPECT_TRUE(bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 0));
    EXPECT_TRUE(bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 0, 1));
    EXPECT_EQ(draw(bar).count_other_than(black), 0);
    bar->release(renderer);
}

TEST_F(LedBarDrawing, ABarGoesWithItsPoolAndPlaneWhetherDrawnOrNot) {
    const int before = live_gl_objects();
    QuenLedBar* undrawn = small_bar();
    undrawn->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4);
    undrawn->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4, 1);
    // The reference is taken last, so the release below is the one that destroys the bar.
    undrawn->add_ref();
    undrawn->release();

    EXPECT_EQ(live_gl_objects(), before);

    expect_gone_each_way(
        renderer,
        [] {
            QuenLedBar* bar = small_bar();
            // Both forms are called so that the bar has a point pool and a plane to give back.
            bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4);
            bar->initialize(vec3(-4, 0, 0), vec3(4, 0, 0), 4, 1);
            return bar;
        },
        [this](Node* aid) { return draw(aid); });
}

} // namespace
} // namespace omrin::test
