/*
 * Checks how a scene keeps its tree, its lists of cameras and models, and its place in the scene
 * manager, and which nodes a render visits. Most cases need no GL and pass a null renderer; they
 * follow reference counts and list sizes as nodes are added, removed, killed or destroyed from
 * outside. The tree and the lists are separate: a camera or model can be listed without being in
 * the tree, and can leave one without leaving the other. The drawing case puts counting nodes at
 * different depths and renders through a Window to see which are reached.
 */
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/model.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>
#include <omrin/scene/window.h>

#include <string>

namespace omrin::test {
namespace {

// Counts how often the scene renderer reaches it.
class Counted : public Object {
public:
    int renders = 0;

protected:
    // Draws nothing; the count goes up once for every visit, and the tests compare totals over
    // several renders.
    void _render(Renderer* /*renderer*/) override { ++renders; }
};

// A scene of its own, whose tree goes with it.
struct OwnScene {
    explicit OwnScene(Renderer* renderer = nullptr) : renderer(renderer) {}
    // The scene object is a plain member here and not the manager's, so nothing else would release
    // its root. The renderer may be null for scenes that never touched GL.
    ~OwnScene() {
        scene.cleanup(renderer);
        scene.get_root()->release(renderer);
    }

    Scene* operator->() { return &scene; }
    Scene* get() { return &scene; }

    Renderer* renderer;
    Scene scene;
};

class Scenes : public LibraryTest {
protected:
    OwnScene scene;
};

TEST_F(Scenes, AreNamedAfterTheirIdUntilRenamed) {
    EXPECT_EQ(std::string(scene->get_name()), "scene_" + std::to_string(scene->get_id()));
    scene->set_name("hall");
    // A null name is ignored, and the earlier one stays.
    scene->set_name(nullptr);
    EXPECT_STREQ(scene->get_name(), "hall");
}

TEST_F(Scenes, TakeNodesInAndOutOfTheirTree) {
    Object* group = new Object;
    Object* leaf = new Object;
    // The test's own reference keeps the leaf alive when it leaves the tree. Together with the
    // group's it makes the 2 checked below.
    leaf->add_ref();
    ASSERT_TRUE(scene->add_node(group));
    group->add_child(leaf);
    EXPECT_EQ(scene->get_node(leaf->get_id()), leaf);
    EXPECT_EQ(leaf->get_ref(), 2);

    // The leaf sits under the group and not under the root, so the removal has to find its actual
    // parent.
    EXPECT_TRUE(scene->remove_node(leaf));
    EXPECT_EQ(scene->get_node(leaf->get_id()), nullptr);
    EXPECT_EQ(leaf->get_ref(), 1);
    EXPECT_EQ(leaf->get_parent(), nullptr);
    EXPECT_FALSE(scene->add_node(nullptr));
    EXPECT_FALSE(scene->remove_node(nullptr));
    leaf->release();
}

TEST_F(Scenes, KillACameraOrModelInTheTreeOnceAndLeaveNoParentPointingAtIt) {
    Camera* camera = scene->camera_create();
    Model* model = scene->model_create();
    Object* group = new Object;
    scene->add_node(group);
    group->add_child(camera);
    group->add_child(model);

    EXPECT_TRUE(scene->camera_kill(nullptr, camera));
    EXPECT_EQ(group->get_num_children(), 1u);
    // The first kill gave the camera up, so the scene may only look for this pointer in its list
    // and must not read through it.
    EXPECT_FALSE(scene->camera_kill(nullptr, camera)) << "no longer listed";
    EXPECT_TRUE(scene->model_kill(nullptr, model));
    EXPECT_EQ(group->get_num_children(), 0u);
    // Releasing the tree now frees nothing twice (the sanitizer build would say so).
}

TEST_F(Scenes, ForgetListedCamerasAndModelsThatAreDestroyedElsewhere) {
    Camera* in_tree = scene->camera_create();
    Camera* kept = scene->camera_create();
    scene->model_create();
    scene->add_node(in_tree);
    scene->remove_node(in_tree);
    EXPECT_EQ(scene->camera_get_num(), 2u);
    // Leaving the tree did not change the list, which still had 2 entries; it is the destruction
    // of the camera that takes it off.
    in_tree->release();
    EXPECT_EQ(scene->camera_get_num(), 1u);
    EXPECT_EQ(scene->camera_get_by_index(0), kept);

    kept->add_ref();
    EXPECT_TRUE(scene->camera_remove(kept));
    EXPECT_EQ(scene->camera_get(kept->get_id()), nullptr);
    EXPECT_EQ(kept->get_ref(), 1) << "removing only unlists";
    EXPECT_FALSE(scene->model_kill_all(nullptr)) << "kept as written: always false";
    // The result of model_kill_all tells nothing, so the number of listed models is what shows
    // that it worked.
    EXPECT_EQ(scene->model_get_num(), 0u);
    kept->release();
}

TEST_F(Scenes, AreKilledOnlyByTheManagerThatHoldsThem) {
    Scene* managed = SceneMgr::get()->create_scene();
    // The id is kept apart because the scene is gone by the time it is looked up again.
    const int id = managed->get_id();
    EXPECT_EQ(SceneMgr::get()->get_scene(id), managed);
    EXPECT_FALSE(SceneMgr::get()->kill_scene(nullptr, scene.get())) << "not the manager's";
    EXPECT_FALSE(SceneMgr::get()->kill_scene(nullptr, nullptr));

    // Resources in the tree go back through their managers, which then no longer list them.
    GpuProgram* program = GpuProgramMgr::get().create_gpu_program("in the tree");
    Object* group = new Object;
    managed->add_node(group);
    group->add_child(program);
    Camera* camera = managed->camera_create();
    group->add_child(camera);
    Model* outside_the_tree = managed->model_create();
    EXPECT_TRUE(SceneMgr::get()->kill_scene(nullptr, managed));
    EXPECT_EQ(SceneMgr::get()->get_scene(id), nullptr);
    EXPECT_FALSE(GpuProgramMgr::get().has_resource(program));
    // The tree's reference and the manager's listing are both gone, but the reference from
    // creation remains for the test to give back.
    program->release();
    outside_the_tree->release(); // outlived the scene that listed it, which it must not look for
}

class SceneDrawing : public GlTest {
protected:
    OwnScene scene{renderer};
    SceneRenderer scene_renderer;
};

TEST_F(SceneDrawing, DrawsOnlyThePlainObjectsUnderTheStartWithTheirWholeSubtrees) {
    Object* group = new Object;
    Counted* in_group = new Counted;
    Model* loose_model = scene->model_create();
    Counted* in_loose_model = new Counted;
    Model* grouped_model = scene->model_create();
    Counted* in_grouped_model = new Counted;
    // The tree: the group holds a counter and a model with a counter inside, while the loose
    // model, also with a counter inside, hangs straight under the root.
    scene->add_node(group);
    group->add_child(in_group);
    scene->add_node(loose_model);
    loose_model->add_child(in_loose_model);
    group->add_child(grouped_model);
    grouped_model->add_child(in_grouped_model);

    Camera* camera = scene->camera_create();
    Window window;
    window.set_renderer(renderer);
    window.set_scene(scene.get());
    window.set_camera(camera);
    window.set_viewport(0, 0, width, height);
    EXPECT_FALSE(window.render()) << "no scene renderer";
    window.set_scene_renderer(&scene_renderer);
    ASSERT_TRUE(window.render());

    EXPECT_EQ(in_group->renders, 1);
    EXPECT_EQ(in_grouped_model->renders, 1);
    EXPECT_EQ(in_loose_model->renders, 0) << "kept as written: a model straight under the root is skipped";
    EXPECT_EQ(camera->get_viewport().width, width);
    EXPECT_THAT(renderer->get_view_matrix(), IsNear(camera->get_view_matrix()));

    // Moves the start down to the group, whose direct children are then judged as the root's were.
    // The counts carry on from the first render, so 2 means drawn again and 1 means not visited
    // this time.
    window.set_start_node(group);
    ASSERT_TRUE(window.render());
    EXPECT_EQ(in_group->renders, 2);
    EXPECT_EQ(in_grouped_model->renders, 1) << "now straight under the start, the model is skipped";
    EXPECT_FALSE(scene_renderer.render_scene(renderer, nullptr, nullptr, nullptr));
}

} // namespace
} // namespace omrin::test
