#include "support/gl_test.h"

#include <omrin/core/matrix.h>
#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/renderer/render_target.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/flat_shapes.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>

namespace omrin::test {
namespace {

const char* const plain_vertex =
    "#version 150\n"
    "in vec4 omrin_Position;\n"
    "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
    "void main() { gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }\n";

const char* const plain_pixel =
    "#version 150\nout vec4 color;\nvoid main() { color = vec4(0.0, 0.0, 1.0, 1.0); }\n";

// The map is reached from view space, as the renderer's texture matrix expects.
const char* const shadowed_vertex =
    "#version 150\n"
    "in vec4 omrin_Position;\n"
    "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
    "uniform mat4 omrin_ModelViewMatrix;\n"
    "uniform mat4 omrin_TextureMatrix;\n"
    "out vec4 v_map;\n"
    "void main() {\n"
    "    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
    "    v_map = omrin_TextureMatrix * (omrin_ModelViewMatrix * omrin_Position);\n"
    "}\n";

// White where the light reaches, a fifth of it in shadow; a small bias keeps a surface from shading itself.
const char* const shadowed_pixel = "#version 150\n"
                                   "in vec4 v_map;\n"
                                   "uniform sampler2DShadow shadow_map;\n"
                                   "out vec4 color;\n"
                                   "void main() {\n"
                                   "    vec3 place = v_map.xyz / v_map.w;\n"
                                   "    float lit = texture(shadow_map, vec3(place.xy, place.z - 0.002));\n"
                                   "    color = vec4(vec3(0.2 + 0.8 * lit), 1.0);\n"
                                   "}\n";

constexpr int shadow_unit = 1;

// A quad floating over a floor, their front faces turned to -Z, where the light and the eye stand (the
// depth pass culls back faces). The light comes in from the side, so the shadow falls beside the quad as
// the eye, straight above, sees it.
class ShadowScene : public GlTest {
protected:
    void SetUp() override {
        ONLY_ON(modern);
        GpuProgramMgr& programs = GpuProgramMgr::get();
        plain = programs.create_gpu_program_from_shaders(renderer, plain_vertex, plain_pixel, nullptr,
                                                         nullptr, nullptr, nullptr, "plain");
        shadowed = programs.create_gpu_program_from_shaders(renderer, shadowed_vertex, shadowed_pixel,
                                                            nullptr, nullptr, nullptr, nullptr, "shadowed");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(shadowed, nullptr);
        material = MaterialMgr::get().create_material("shadow scene");

        Object* group = new Object;
        scene.add_node(group);
        MeshQuad* floor = new MeshQuad;
        floor->set_build_params(40, 40);
        floor->add_material(material);
        group->add_child(floor);
        MeshQuad* card = new MeshQuad;
        card->set_build_params(4, 4);
        card->set_position(0, 0, -3);
        card->add_material(material);
        group->add_child(card);
        group->build();

        light = scene.camera_create();
        light->build_projection_persp(110, 1, 1, 60);
        light->set_view_params(vec4(-10, 0, -10, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
        light->set_viewport(0, 0, map_size, map_size);
        eye = scene.camera_create();
        eye->build_projection_ortho(-10, 10, -10, 10, 1, 60);
        eye->set_view_params(vec4(0, 0, -20, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
        eye->set_viewport(0, 0, width, height);

        map = renderer->render_target_create();
        ASSERT_TRUE(map->create_depth(map_size, map_size, false, false)) << map->get_error_log();
    }

    void TearDown() override {
        renderer->gpu_program_unbind();
        scene.cleanup(renderer);
        scene.get_root()->release(renderer);
        if (map) renderer->render_target_kill(map);
        if (material) MaterialMgr::get().release_resource(renderer, material);
        if (shadowed) GpuProgramMgr::get().release_resource(renderer, shadowed);
        if (plain) GpuProgramMgr::get().release_resource(renderer, plain);
    }

    // The frame a host draws: depth from the light, depth from the eye, then the eye's colours compared
    // with the map.
    Frame draw() {
        material->set_gpu_program(plain);
        EXPECT_TRUE(map->bind());
        renderer->shadow_map_depth_pass_begin();
        EXPECT_TRUE(scene_renderer.render_scene(renderer, &scene, light));
        renderer->shadow_map_depth_pass_end();
        EXPECT_TRUE(map->unbind());

        clear();
        EXPECT_TRUE(scene_renderer.render_scene(renderer, &scene, eye));

        material->set_gpu_program(shadowed);
        shadowed->set_uniform_1i(nullptr, "shadow_map", shadow_unit);
        renderer->shadow_map_bind(map, shadow_unit, light->get_projection_matrix_ptr(),
                                  light->get_view_matrix_ptr(), shadowed->get_data_ptr());
        EXPECT_TRUE(scene_renderer.render_scene(renderer, &scene, eye));
        renderer->shadow_map_unbind(map, shadow_unit);
        return read();
    }

    // The window pixel where the eye sees a point of the floor.
    Rgb floor_at(const Frame& frame, float x, float y) const {
        const vec4 clip = eye->get_view_projection_matrix() * vec4(x, y, 0, 1);
        const int px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * width);
        const int py = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * height);
        return frame.pixel(px, py);
    }

    static constexpr int map_size = 128;
    GpuProgram* plain = nullptr;
    GpuProgram* shadowed = nullptr;
    Material* material = nullptr;
    RenderTarget* map = nullptr;
    Scene scene;
    Camera* light = nullptr;
    Camera* eye = nullptr;
    SceneRenderer scene_renderer;
};

TEST_F(ShadowScene, DarkensTheFloorWhereTheQuadHidesTheLightAndNowhereElse) {
    const Frame frame = draw();
    // Seen from the light, the quad's edges at x = -2 and 2 land on the floor at x = 1.4 and 7.1, and its
    // sides at y = -2 and 2 at y = -2.9 and 2.9.
    EXPECT_THAT(floor_at(frame, 4.5f, 0), IsAbout({51, 51, 51}, 4)) << "in the shadow";
    EXPECT_THAT(floor_at(frame, -5, 0), IsAbout(white, 4)) << "on the side the light comes from";
    EXPECT_THAT(floor_at(frame, 4.5f, 5), IsAbout(white, 4)) << "beside the shadow";
    EXPECT_THAT(floor_at(frame, 9, 0), IsAbout(white, 4)) << "beyond the shadow";
    EXPECT_THAT(floor_at(frame, 0, 0), IsAbout(white, 4)) << "the quad itself is lit";
}

} // namespace
} // namespace omrin::test
