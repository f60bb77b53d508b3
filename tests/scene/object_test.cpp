/*
 * Checks the base class of drawable nodes through small trees and through a drawable derived by
 * the host. The first tests work on memory alone: settings passed down a subtree, transforms
 * through the ancestors, references on programs and materials, and bounding boxes merged from the
 * children. The later fixtures use a renderer, first to see which matrices are stored as uniforms
 * and then to read the grid and the axes back as pixels. Reference counts are traced exactly, so
 * an added or removed setter call changes the expected numbers after it.
 */
#include "support/gl_test.h"
#include "support/image_files.h"
#include "support/math_matchers.h"
#include "support/temp_dir.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/object.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace omrin::test {
namespace {

// A drawable of the host's own, built outside the library, as a host would write one.
class HostShape : public Object {
public:
    // By default the shape is empty and its prepare works; the second argument lets a test see
    // what follows a failing one.
    explicit HostShape(size_t vertices = 0, bool prepare_fails = false)
        : vertices_(vertices), prepare_fails_(prepare_fails) {}

    size_t get_num_vertices(Node* node = nullptr) const override {
        // Its own vertices come on top of what the base class counts among the children, which is
        // how a host's class enters the total of a tree.
        return vertices_ + Object::get_num_vertices(node);
    }
    bool bounding_volume_compute(Node* node = nullptr) override {
        ++computes;
        const bool done = Object::bounding_volume_compute(node);
        // Set after the base class has run, so that the shape's own box is the one that remains. A
        // shape without vertices keeps what the base class found.
        if (vertices_ > 0) set_bounding_box(vec4(-1, -2, -3, 1), vec4(1, 2, 3, 1));
        return done;
    }
    // Hands control to the library's sequence, which calls the three overrides below in turn.
    void render_geometry(Renderer* renderer) override { render_geometry_steps(renderer); }
    void render_geometry_prepare(Renderer*) override {
        steps.push_back("prepare");
        // Failing is reported through this flag, since the method returns nothing. The sequence
        // reads it and leaves out the draw, but still calls finish.
        if (prepare_fails_) set_prepare_failed(true);
    }
    void render_geometry_draw(Renderer*) override { steps.push_back("draw"); }
    void render_geometry_finish(Renderer*) override { steps.push_back("finish"); }

    // The calls in the order they came. It is never cleared, so a shape that is drawn twice lists
    // both draws.
    std::vector<std::string> steps;
    int computes = 0;

protected:
    void _render(Renderer* renderer) override {
        // The uniforms come before the geometry, so that the draw sees this object's matrices. The
        // program is passed as null here.
        bind_gpu_program_uniforms(renderer, nullptr, true);
        render_geometry(renderer);
    }

private:
    size_t vertices_;
    bool prepare_fails_;
};

// A tree that gives its references back: the root holds the others.
struct Tree {
    Tree() {
        // One reference on the root is enough: each parent holds its child, so releasing the root
        // in the destructor lets the whole chain go.
        root->add_ref();
        root->add_child(child);
        child->add_child(grandchild);
    }
    ~Tree() { root->release(); }

    Object* root = new Object;
    Object* child = new Object;
    // Three vertices, so that it has a box and a count for its ancestors to pick up.
    HostShape* grandchild = new HostShape(3);
};

TEST(Objects, StartWithTheDocumentedDefaults) {
    Object object;
    EXPECT_EQ(object.get_type(), NODE_TYPE_OBJECT);
    EXPECT_TRUE(object.get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(object.get_use_gl2_vertex_array_state());
    EXPECT_FALSE(object.get_use_fixed_mvp_matrices_state());
    EXPECT_FALSE(object.get_display_grid_state());
    EXPECT_FALSE(object.get_display_tripod_state());
    EXPECT_THAT(object.get_tripod_size(), IsNear(vec4(2, 2, 2, 1)));
    EXPECT_TRUE(object.get_build_state());
    EXPECT_TRUE(object.bounding_volume_update_from_geometry_get_state());
    // The pointer version can say that there is no such vertex, while the version below returns a
    // value and so gives a default vertex, whose tangent is (0, 0, 0, 1).
    EXPECT_EQ(object.get_vertex(0), nullptr);
    EXPECT_THAT(object.get_vertex_v2(7).tangent, IsNear(vec4(0, 0, 0, 1)));
    EXPECT_EQ(object.get_num_vertices(), 0u);
    EXPECT_EQ(object.get_num_faces(), 0u);
    // Having nothing to compute counts as success.
    EXPECT_TRUE(object.compute_vertices_normal());
    EXPECT_EQ(object.get_material_by_index(0), nullptr);
    EXPECT_EQ(object.get_material_by_name(nullptr), nullptr);
}

TEST(Objects, SettersReachTheSubtreeOnlyWhenGivenIt) {
    Tree tree;
    tree.root->set_opengl_2_3_rendering_states(true);
    EXPECT_TRUE(tree.root->get_use_fixed_mvp_matrices_state());
    EXPECT_TRUE(tree.child->get_use_generic_vertex_attribs_state()) << "no node: this object alone";

    tree.root->set_opengl_2_3_rendering_states(true, tree.root);
    // The cast is needed because the elements of the list must have one type and the grandchild is
    // a HostShape.
    for (Object* object : {tree.root, tree.child, static_cast<Object*>(tree.grandchild)}) {
        EXPECT_FALSE(object->get_use_generic_vertex_attribs_state());
        EXPECT_TRUE(object->get_use_fixed_mvp_matrices_state());
    }
    // The states hang together: switching this one off brings the generic attributes back and
    // drops the fixed matrices, also at the bottom of the tree.
    tree.root->set_use_gl2_vertex_array_state(false, tree.root);
    EXPECT_TRUE(tree.grandchild->get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(tree.grandchild->get_use_fixed_mvp_matrices_state());

    tree.root->set_tripod_size(1, 2, 3, tree.root);
    EXPECT_THAT(tree.grandchild->get_tripod_size(), IsNear(vec4(1, 2, 3, 1)));
}

TEST(Objects, AggregatesCountWhatTheHostsClassesHold) {
    Tree tree;
    tree.child->add_child(new HostShape(4));
    // The three of the grandchild and the four added here; the plain objects in between add
    // nothing.
    EXPECT_EQ(tree.root->get_num_vertices(), 7u);
    EXPECT_EQ(tree.child->get_num_vertices(tree.grandchild), 0u) << "the children of the node given";
}

TEST(Objects, PlaceThemselvesThroughTheirAncestors) {
    Tree tree;
    // A plain node in the chain carries no transform, and does not stop the walk.
    Node* plain = new Node;
    Object* leaf = new Object;
    tree.grandchild->add_child(plain);
    plain->add_child(leaf);

    // One kind of transform for each level, so that a step taken in the wrong order or left out
    // gives a different point.
    tree.root->set_position(10, 0, 0);
    tree.child->set_orientation_euler_xyz(0, 90, 0);
    tree.grandchild->set_scale(2, 2, 2);
    leaf->set_position(1, 0, 0);

    // Scaled to 2, turned a quarter about Y (x to -z), then moved along x.
    EXPECT_THAT(leaf->get_absolute_position(), IsNear(vec4(10, 0, -2, 1)));
    // The root has no ancestors, so its absolute transform is its own.
    EXPECT_THAT(tree.root->get_absolute_transform(), IsNear(tree.root->get_transform()));
    // Takes the scale out, so that the axis read below has length 1 and shows the turn alone.
    tree.grandchild->set_scale(1, 1, 1);
    vec4 x_axis;
    leaf->get_absolute_orientation_vectors(&x_axis, nullptr, nullptr);
    EXPECT_THAT(x_axis, IsNearXyz(0, 0, -1));
    // The second version writes three plain floats, so the array needs no fourth place.
    float axes[3] = {};
    leaf->get_absolute_orientation_vectors_v2(axes, nullptr, nullptr);
    EXPECT_THAT(vec3(axes[0], axes[1], axes[2]), IsNearXyz(0, 0, -1));
}

TEST(Objects, ComposeTheirTripodInTheOrderAsked) {
    struct Case {
        TRANSFORM_ORDER order;
        bool turned;
        bool scaled;
    };
    // The first four rows use every order in full. The others leave out the turn, the scale or
    // both, so that a composition with an identity factor is checked as well.
    const Case cases[] = {
        {TRANSFORM_ORDER_TRS, true, true},  {TRANSFORM_ORDER_RTS, true, true},
        {TRANSFORM_ORDER_TSR, true, true},  {TRANSFORM_ORDER_RST, true, true},
        {TRANSFORM_ORDER_TRS, false, true}, {TRANSFORM_ORDER_RST, false, true},
        {TRANSFORM_ORDER_TSR, true, false}, {TRANSFORM_ORDER_RTS, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "order " << c.order << ", turned " << c.turned << ", scaled " << c.scaled);
        Object object;
        Tripod& tripod = *object.get_tripod();
        tripod.set_transform_order(c.order);
        tripod.set_position(3, -1, 2, 1);
        if (c.turned) tripod.set_orientation_euler_angles(30, 50, -20);
        if (c.scaled) tripod.set_scale(2, 0.5f, 3);

        mat4 move, turn, scale;
        // The expected matrix is built from separate factors. Vectors stand on the right, so the
        // rightmost factor acts first: move * turn * scale scales, then turns, then moves.
        move.init_translate(3, -1, 2);
        turn.from_quat(tripod.get_orientation());
        // A scale left out is given as 1 on every axis, which is the tripod's default.
        scale.init_scale(c.scaled ? 2 : 1, c.scaled ? 0.5f : 1, c.scaled ? 3 : 1);
        const mat4 expected = c.order == TRANSFORM_ORDER_TRS   ? move * turn * scale
                              : c.order == TRANSFORM_ORDER_RTS ? turn * move * scale
                              : c.order == TRANSFORM_ORDER_TSR ? move * scale * turn
                                                               : turn * scale * move;
        EXPECT_THAT(object.get_transform(), IsNear(expected));
    }
}

// The same value down to the sign of a zero, or NaN on both sides.
bool same_value(float actual, double expected) {
    // Needed apart from the comparison below, for a NaN equals nothing, itself included. The sign
    // is compared too, because == takes -0 and 0 for the same.
    if (std::isnan(expected)) return std::isnan(actual);
    return actual == expected && std::signbit(actual) == std::signbit(expected);
}

TEST(Objects, KeepTheExactValuesOfATripodThatIsOnlyMoved) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The elements of the identity, column by column.
    const auto identity = [](int element) { return element % 5 == 0 ? 1.0 : 0.0; };
    for (const TRANSFORM_ORDER order :
         {TRANSFORM_ORDER_TRS, TRANSFORM_ORDER_RTS, TRANSFORM_ORDER_TSR, TRANSFORM_ORDER_RST}) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        // Below a group that leaves it where it is: a product with the identity would change -0 to 0.
        Object* group = new Object;
        group->add_ref();
        // On the heap because the group takes it as a child and releases it with itself at the end
        // of the loop.
        Object& object = *new Object;
        group->add_child(&object);
        Tripod& tripod = *object.get_tripod();
        tripod.set_transform_order(order);
        // Each coordinate tests something else: -0 is lost by an added 0, infinity turns to NaN
        // when multiplied by 0, and 5 is ordinary.
        tripod.set_position(-0.0f, inf, 5, 1);
        // Where the move acts last, it is the position as given; otherwise the identity turns and scales
        // (x, y, z, 1), and 0 times infinity is NaN.
        const double position[4] = {-0.0, inf, 5, 1};
        const bool moved_last = order == TRANSFORM_ORDER_TRS || order == TRANSFORM_ORDER_TSR;
        const mat4& moved = object.get_transform();
        for (int row = 0; row < 3; ++row) {
            // Multiplies one row of the identity by the position in plain arithmetic. Row 0 gives
            // 1 * -0 + 0 * infinity, which is NaN; row 1 gives infinity; row 2 is NaN again. With
            // the move acting last, the rows are -0, infinity and 5.
            double through = identity(row) * position[0];
            for (int column = 1; column < 4; ++column)
                through += identity(4 * column + row) * position[column];
            const double expected = moved_last ? position[row] : through;
            EXPECT_TRUE(same_value(moved.m[12 + row], expected))
                << "row " << row << ": " << moved.m[12 + row];
        }
        // The three columns before the position have to stay the exact identity, with positive
        // zeros.
        for (int element = 0; element < 12; ++element)
            EXPECT_TRUE(same_value(moved.m[element], identity(element)));
        const mat4 absolute = object.get_absolute_transform();
        for (int element = 0; element < 16; ++element)
            EXPECT_TRUE(same_value(absolute.m[element], moved.m[element])) << "element " << element;

        // The position is made finite first, so that the NaN found below can come from the scale
        // alone.
        tripod.set_position(1, 2, 3, 1);
        tripod.set_scale(1, nan, 1);
        // Element 5 is the y scale. A NaN is no scale of 1, so it must not be passed over as if
        // the tripod were only moved; element 0 shows that x is unharmed.
        EXPECT_TRUE(std::isnan(object.get_transform().m[5])) << "a NaN scale scales";
        EXPECT_EQ(object.get_transform().m[0], 1.0f);
        group->release();
    }
}

TEST(Objects, HoldOneReferenceOnTheirProgramPerSetting) {
    GpuProgram* program = new GpuProgram;
    program->add_ref();
    {
        Tree tree;
        tree.root->set_gpu_program(program, tree.root);
        // One reference of the test and one for each of the three objects.
        EXPECT_EQ(program->get_ref(), 4);
        tree.root->set_gpu_program(program);
        // The root now accounts for two references, because the old one is not given back when the
        // same program is set again.
        EXPECT_EQ(program->get_ref(), 5) << "setting the same program again takes another";
        EXPECT_EQ(tree.grandchild->get_gpu_program(), program);

        tree.child->set_gpu_program(nullptr);
        EXPECT_EQ(program->get_ref(), 4);
        EXPECT_EQ(tree.child->get_gpu_program(), nullptr);
        // Kept as it stands: a program reference outlives the object unless set back to null.
        tree.root->set_gpu_program(nullptr);
        tree.grandchild->set_gpu_program(nullptr);
    }
    // What remains is the test's own reference and the second one taken by the root. The two
    // releases below give both back, so the number of releases depends on the number of settings
    // above.
    EXPECT_EQ(program->get_ref(), 2);
    program->release();
    program->release();
}

class ObjectMaterials : public LibraryTest {
protected:
    ~ObjectMaterials() override {
        // Gives back the reference from create_material(). The trees in the tests are gone by
        // then, as they live inside the test bodies.
        for (Material* material : {stone, wood}) MaterialMgr::get().release_resource(nullptr, material);
    }

    // Created after the base fixture is constructed, since members are initialised after their
    // base class.
    Material* stone = MaterialMgr::get().create_material("stone");
    Material* wood = MaterialMgr::get().create_material("wood");
};

TEST_F(ObjectMaterials, AreHeldOnceEachAndPassedDownTheSubtree) {
    {
        Tree tree;
        // The child gets the material first, so that the call on the root meets an object in the
        // middle of the chain that has it already.
        tree.child->add_material(stone);
        EXPECT_TRUE(tree.root->add_material(stone, tree.root));
        EXPECT_EQ(tree.child->get_num_materials(), 1u) << "held already: not added twice";
        EXPECT_EQ(tree.grandchild->get_material(stone->get_id()), stone) << "but still passed on";
        // One reference from the creation and one from each of the three objects; a second one for
        // the child would make 5.
        EXPECT_EQ(stone->get_ref(), 4);
        EXPECT_FALSE(tree.root->add_material(nullptr));

        tree.root->add_material(wood);
        EXPECT_EQ(tree.root->get_material_by_name("wood"), wood);
        // Stone is at 0 and wood at 1 in the order they were added, so wood moves to 0 when stone
        // is removed below.
        EXPECT_EQ(tree.root->get_material_by_index(1), wood);
        EXPECT_TRUE(tree.root->remove_material(stone, tree.root));
        EXPECT_EQ(tree.root->get_material_by_index(0), wood) << "the order is kept";
        EXPECT_EQ(tree.child->get_num_materials(), 1u) << "removal is this object's alone";
        EXPECT_FALSE(tree.root->remove_material(stone));
        // The root gave its reference back; the creation, the child and the grandchild still hold
        // theirs.
        EXPECT_EQ(stone->get_ref(), 3);
        tree.root->remove_all_materials(nullptr, nullptr);
        EXPECT_EQ(tree.root->get_material_by_index(0), nullptr) << "none is left to draw with";
    }
    // The tree went, and with it every reference it held.
    EXPECT_EQ(stone->get_ref(), 1);
    EXPECT_EQ(wood->get_ref(), 1);
}

TEST_F(ObjectMaterials, LoadTheQueuedTexturesOfTheWholeSubtreeOnce) {
    Tree tree;
    // The child in between has no material, so reaching the grandchild's shows that the walk does
    // not stop there.
    tree.root->add_material(stone);
    tree.grandchild->add_material(wood);
    const TempDir folder;
    folder.write("stone.png", encode_png(eight_colors()));
    stone->async_loading_add_texture_filename("stone.png");
    // Never written to the folder. It is queued to show that a texture that fails to load is not
    // counted and does not block the rest.
    stone->async_loading_add_texture_filename("missing.png");
    wood->async_loading_add_texture_filename("stone.png");
    const std::string directory = folder.path();
    EXPECT_EQ(tree.root->async_texture_loading_process_all_materials(nullptr, directory.c_str(), PF_RGBA_U8,
                                                                     false, tree.root),
              2u)
        << "one for each material, the grandchild's included";
    EXPECT_EQ(stone->get_num_textures(), 1u);
    EXPECT_EQ(wood->get_num_textures(), 1u);
    // The queue is empty afterwards, the missing file included, so a second run would not try it
    // again.
    EXPECT_EQ(stone->async_loading_get_num_texture_filenames(), 0u);
}

TEST(Objects, MergeTheBoxesOfTheirChildrenOnceUntilAskedAgain) {
    Tree tree;
    tree.root->set_position(5, 0, 0);
    // Each of the three objects has its own flag and computes over its subtree, so the lowest one
    // is asked once for every object from itself up to the root.
    tree.root->build();
    EXPECT_EQ(tree.grandchild->computes, 3) << "for the root, for the child and for itself";
    EXPECT_THAT(tree.child->get_bounding_box_max(), IsNearXyz(1, 2, 3));
    // The box is kept in the root's own space: the position of 5 does not show here, but it does
    // in the global sphere below.
    EXPECT_THAT(tree.root->get_bounding_box_min(), IsNearXyz(-1, -2, -3));
    EXPECT_FALSE(tree.root->bounding_volume_update_from_geometry_get_state());

    tree.root->build();
    EXPECT_EQ(tree.grandchild->computes, 3) << "the flags are down: nothing is computed again";
    // Asks again after the flags were lowered by the first build.
    tree.root->bounding_volume_update(true);
    EXPECT_NEAR(tree.root->get_global_bounding_sphere_center().x, 5, 1e-5);
}

TEST(Objects, DrawNothingFromAStoreWhosePrepareFailed) {
    for (const bool fails : {false, true}) {
        HostShape shape(3, fails);
        // Called directly, past _render() and its uniforms. A null renderer will do because none
        // of the shape's three steps uses it.
        shape.render_geometry(nullptr);
        const std::vector<std::string> expected = fails
                                                      ? std::vector<std::string>{"prepare", "finish"}
                                                      : std::vector<std::string>{"prepare", "draw", "finish"};
        EXPECT_EQ(shape.steps, expected) << (fails ? "failing prepare" : "working prepare");
    }
}

class ObjectUniforms : public GlTest {
protected:
    ObjectUniforms() {
        // Camera state goes into the renderer first, because the uniforms under test are derived
        // from it together with the object's position.
        projection.buildRHPerspectiveProjectionMatrix(60, 1, 1, 100, 0.00001f);
        view.init_translate(0, 0, -10);
        renderer->set_projection_matrix(projection, false);
        renderer->set_view_matrix(view, false);
        renderer->set_viewport(1, 2, 30, 40);
        object.set_position(1, 2, 3);
    }

    // The matrix stored under a name, or null when nothing was.
    const float* stored(const char* name) const {
        const GpuProgramUniform* uniform = program.find_uniform(name);
        // A uniform keeps its value in one of two places, depending on its type: four floats for
        // the viewport, sixteen for a matrix.
        return uniform ? (uniform->type == GPU_UNIFORM_4F ? uniform->floats : uniform->matrix_4x4f) : nullptr;
    }

    mat4 projection;
    mat4 view;
    Object object;
    // Stands in for a bound program; the tests read nothing from it but the table of stored
    // uniforms.
    GpuProgramData program;
};

TEST_F(ObjectUniforms, StoreTheMatricesOfTheObjectAndTheCamera) {
    object.bind_gpu_program_uniforms(renderer, &program, false);
    const mat4 model = object.get_transform();
    const struct {
        const char* name;
        mat4 value;
    } expected[] = {
        {"omrin_ModelMatrix", model},
        {"omrin_ModelViewMatrix", view * model},
        {"omrin_ModelViewProjectionMatrix", projection * view * model},
        {"omrin_ViewMatrix", view},
        {"omrin_ProjectionMatrix", projection},
        {"omrin_ViewProjectionMatrix", projection * view},
    };
    for (const auto& entry : expected) {
        ASSERT_NE(stored(entry.name), nullptr) << entry.name;
        // The null check before this matters, since the matrix is built straight from the stored
        // floats.
        EXPECT_THAT(mat4(stored(entry.name)), IsNear(entry.value, 1e-5)) << entry.name;
    }
    ASSERT_NE(stored("omrin_Viewport"), nullptr);
    const float* viewport = stored("omrin_Viewport");
    EXPECT_THAT(vec4(viewport[0], viewport[1], viewport[2], viewport[3]), IsNear(vec4(1, 2, 30, 40)));
}

TEST_F(ObjectUniforms, LeaveTheCameraAloneWhenToldAndSkipUnnamedUniforms) {
    object.automatic_uniform_send_camera_matrices(false);
    // A null name switches a uniform off. The two checks after the next show that the products
    // containing the model matrix are stored regardless.
    program.set_model_matrix_uniform_name(nullptr);
    object._update_automatic_uniforms(renderer, &program, false);
    EXPECT_EQ(stored("omrin_ModelMatrix"), nullptr);
    EXPECT_NE(stored("omrin_ModelViewMatrix"), nullptr);
    EXPECT_NE(stored("omrin_ModelViewProjectionMatrix"), nullptr);
    for (const char* name :
         {"omrin_ViewMatrix", "omrin_ProjectionMatrix", "omrin_ViewProjectionMatrix", "omrin_Viewport"})
        EXPECT_EQ(stored(name), nullptr) << name;
}

TEST_F(ObjectUniforms, DrawAHostsShapeInTheFixedSequence) {
    HostShape shape(3);
    // Goes through render() and _render(), unlike the direct call to render_geometry() in the test
    // of the failing prepare.
    shape.render(renderer);
    EXPECT_EQ(shape.steps, (std::vector<std::string>{"prepare", "draw", "finish"}));
    EXPECT_TRUE(shape.get_use_generic_vertex_attribs_state()) << "no program: the states are left alone";
}

// Seen from above, ten units across, with the world's origin in the middle of pixel (32, 32).
class ObjectDisplays : public GlTest {
protected:
    void SetUp() override {
        ONLY_ON(fixed_pipeline);
        camera.set_viewport(0, 0, width, height);
        // Ten units over 64 pixels are 0.15625 for each pixel. The origin lies 5.078125 from the
        // edge, which is 32.5 pixels and so the middle of pixel 32; without the half pixel, lines
        // through the origin would fall on the border between two.
        camera.build_projection_ortho(-5.078125f, 4.921875f, -5.078125f, 4.921875f, 0.1f, 100);
        // The camera looks straight down the Y axis, so the up vector must be another axis. With
        // -Z as up, +X points to the right of the frame.
        camera.set_view_params(vec4(0, 10, 0, 1), vec4(0, 0, 0, 1), vec4(0, 0, -1, 0));
        camera.bind(renderer);
    }

    Camera camera;
    Object object;
};

TEST_F(ObjectDisplays, DrawTheGridWithItsFrameAndCentreLines) {
    // Five divisions: lines at x = -4, -2.4, -0.8, 0.8, 2.4 and 4, none on the centre line.
    object.set_grid_params(8, 8, 5, 5, true, true);
    // Row 39 is used for the checks because it lies about 1.09 units from the centre, between the
    // divisions at 0.8 and 2.4, so no crossing line covers it.
    object.set_display_grid_state(true);
    object.render(renderer);
    const Frame frame = read();
    // The line at 0.8 is 5.12 pixels from 32.5, which gives 37.62 and so pixel 37.
    EXPECT_THAT(frame.pixel(37, 39), IsAbout({178, 178, 178}, 3)) << "the division at x = 0.8";
    EXPECT_EQ(frame.pixel(32, 39), yellow) << "the centre line x = 0";
    // The middle of pixel 42 is at 1.5625, between the lines at 0.8 and 2.4.
    EXPECT_EQ(frame.pixel(42, 39), black) << "between lines";
    // The middle of pixel 62 is at 4.6875, beyond the edge of the grid at 4.
    EXPECT_EQ(frame.pixel(62, 39), black) << "outside the grid";

    // Wipes the first grid, whose centre line would otherwise still be there for the second
    // reading.
    clear();
    object.set_grid_params(8, 8, 5, 5, true, false);
    object.render(renderer);
    EXPECT_EQ(read().pixel(32, 39), black) << "no centre line without the frame";
}

TEST_F(ObjectDisplays, DrawTheAxesAndKeepTheCurrentProgram) {
    object.set_tripod_size(4, 4, 4);
    object.set_display_tripod_state(true);
    object.set_position(0, 0, 0);
    object.render(renderer);
    const Frame frame = read();
    // At 2.03 units this lies well within the axis of length 4, which covers about 25 pixels.
    EXPECT_EQ(frame.pixel(45, 32), red) << "X";
    // Counted instead of read at one place, so the check does not depend on which way Z runs in
    // the frame. The threshold stays a little below the 25 pixels of the full length.
    EXPECT_GT(frame.count(blue), 20) << "Z";
    EXPECT_EQ(frame.pixel(20, 32), black) << "no axis towards -X";
    // No program was current before the draw, so none may be left current after it.
    EXPECT_EQ(renderer->gpu_program_get_current(), nullptr);
}

} // namespace
} // namespace omrin::test
