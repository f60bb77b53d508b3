/*
 * Exercises loading FBX files through a plug-in added at run time, and computing the lit colour of
 * one mesh vertex. The plug-in test shows the load failing before the plug-in and succeeding after
 * it, by way of the FBX helper, the general helper and the scene call. The lighting tests share a
 * fixture whose mesh and light have simple numbers, so each expected colour can be worked out by
 * hand.
 */
#include "loaders/loader_fixture.h"
#include "support/math_matchers.h"

#include <omrin/core/plugin_mgr.h>
#include <omrin/scene/light.h>
#include <omrin/scene/scene.h>

namespace omrin::test {
namespace {

TEST_F(LoaderTest, APluginLoaderNamedFbxIsFoundAndUsed) {
    EXPECT_FALSE(load(aux::load_model_from_file_fbx, "car.fbx")) << "none before the plug-in";
    Plugin* plugin = kernel.load_plugin("plugins/fbx_plugin.dll", false, false);
    ASSERT_NE(plugin, nullptr);

    HeldModel model = load(aux::load_model_from_file_fbx, "car.fbx");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->get_num_children(), 1U);
    EXPECT_EQ(model_dir() + "car.fbx", mesh(*model, 0)->get_name())
        << "the plug-in was given the model directory";
    EXPECT_EQ(mesh(*model, 0)->get_num_faces(), 1U);
    EXPECT_FALSE(load(aux::load_model_from_file_fbx, "car.obj")) << "its refusal ends the search";
    EXPECT_TRUE(load(aux::load_model_from_file, "car.fbx")) << "the general walk reaches it too";

    HeldScene scene = new_scene();
    EXPECT_TRUE(kernel.load_scene_from_file_fbx_v1(scene.get(), "car.fbx", nullptr, nullptr));
    EXPECT_EQ(scene->model_get_num(), 1U);
    // A missing scene is refused even though the file and the plug-in are good.
    EXPECT_FALSE(kernel.load_scene_from_file_fbx_v1(nullptr, "car.fbx", nullptr, nullptr));
    EXPECT_EQ(kernel.unload_plugin(plugin), 0);
}

// One vertex of a mesh made by hand, at the origin, facing +y, of colour (0.5, 0.5, 0.5, 1).
class VertexLighting : public LoaderTest {
protected:
    // The fixture takes one reference to each raw object and gives it back in the destructor. The
    // vertex count has to be set before the allocation, and the vertex written after it.
    VertexLighting() {
        object->add_ref();
        object->set_vertex_alloc_params_num_vertices(1);
        object->alloc_vertex_data();
        object->set_vertex_position(0, vec4(0, 0, 0, 1));
        object->set_vertex_normal(0, vec4(0, 1, 0, 0));
        object->set_vertex_color(0, vec4(0.5F, 0.5F, 0.5F, 1));
        light->add_ref();
        light->set_radius(10);
        light->set_ambient(0.2F, 0.2F, 0.2F, 1);
        light->set_diffuse(1, 1, 1, 1);
    }
    ~VertexLighting() override {
        object->release();
        light->release();
    }

    // Takes the light's position as an argument, so a test can move it without touching the light.
    // No material is given.
    vec4 lit(const vec4& light_position, bool clamp = false) {
        vec4 color;
        EXPECT_TRUE(aux::compute_object_vertex_color_v2(object, mat4(), 0, color, nullptr, light,
                                                        light_position, clamp));
        return color;
    }

    Mesh* object = new Mesh;
    Light* light = new Light;
};

TEST_F(VertexLighting, WithoutLightOrMaterialTheColourGainsOne) {
    vec4 color;
    ASSERT_TRUE(aux::compute_object_vertex_color(object, 0, color, nullptr, nullptr, false));
    // Each channel gains 1, alpha included: 0.5 + 1 = 1.5 and 1 + 1 = 2. Clamping then brings all
    // four down to 1.
    EXPECT_THAT(color, IsNear(vec4(1.5F, 1.5F, 1.5F, 2)));
    ASSERT_TRUE(aux::compute_object_vertex_color(object, 0, color, nullptr, nullptr, true));
    EXPECT_THAT(color, IsNear(vec4(1, 1, 1, 1)));
    EXPECT_FALSE(aux::compute_object_vertex_color(object, 1, color, nullptr, nullptr, true))
        << "no such vertex";
    EXPECT_FALSE(aux::compute_object_vertex_color(nullptr, 0, color, nullptr, nullptr, true));
}

TEST_F(VertexLighting, LightFallsOffWithDistanceAndAngle) {
    // Straight above at half the radius: ambient 0.5 * 0.2 plus the full diffuse, at half strength.
    EXPECT_THAT(lit(vec4(0, 5, 0, 1)), IsNear(vec4(0.55F, 0.55F, 0.55F, 1)));
    EXPECT_THAT(lit(vec4(0, 10, 0, 1)), IsNear(vec4(0, 0, 0, 0))) << "at the radius";
    // From below the diffuse term is negative and darkens the ambient one.
    EXPECT_THAT(lit(vec4(0, -5, 0, 1)), IsNear(vec4(-0.45F, -0.45F, -0.45F, 1)));
    // Clamping lifts -0.45 to 0 and leaves alpha at 1, whereas at the radius alpha is 0 too.
    EXPECT_THAT(lit(vec4(0, -5, 0, 1), true), IsNear(vec4(0, 0, 0, 1)));

    Material* red = MaterialMgr::get().create_material("red");
    red->set_ambient(1, 0, 0, 1);
    red->set_diffuse(0, 1, 0, 1);
    light->set_position(0, 5, 0);
    vec4 color;
    ASSERT_TRUE(aux::compute_object_vertex_color(object, 0, color, red, light, false));
    // Red is ambient alone: vertex 0.5 * material 1 * light 0.2 * half strength = 0.05. Green is
    // diffuse alone, without the vertex colour: 1 * 1 * 0.5.
    EXPECT_THAT(color, IsNear(vec4(0.05F, 0.5F, 0, 1))) << "the light's own position, and the material";
}

} // namespace
} // namespace omrin::test
