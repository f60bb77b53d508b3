/*
 * Draws a textured, lit quad through a whole scene and checks who owns what when a scene goes
 * away. In LitScene the constructor links a program and a texture to a material, the material to a
 * mesh and the mesh to a scene tree, which a Window then renders through a SceneRenderer and a
 * camera. The tests move the light or the quad, or take the program away, and look at the
 * resulting pixels. KilledScene builds a similar chain under the scene manager, kills the scene,
 * and follows reference counts and GL object names to see what survives.
 */
#include "support/gl_test.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/flat_shapes.h>
#include <omrin/scene/geometry/solid_shapes.h>
#include <omrin/scene/light.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>
#include <omrin/scene/window.h>

#include <cstring>
#include <string>

namespace omrin::test {
namespace {

// Lambert lighting of a texture by light 0, in the flavour of GLSL that the context draws with.
std::string lit_vertex() {
    // Place and normal are passed on in world space, because the light position they are compared
    // with is given there too. Taking the normal through the upper 3x3 of the model matrix is
    // right for moves, turns and even scaling, which covers the quad here, as it is only moved.
    return vertex_glsl_opening() +
           "in vec4 omrin_Position;\nin vec4 omrin_Normal;\nin vec4 omrin_TexCoord0;\n"
           "uniform mat4 omrin_ModelViewProjectionMatrix;\nuniform mat4 omrin_ModelMatrix;\n"
           "out vec3 v_normal;\nout vec3 v_place;\nout vec2 v_uv;\n"
           "void main() {\n"
           "    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
           "    v_place = (omrin_ModelMatrix * omrin_Position).xyz;\n"
           "    v_normal = mat3(omrin_ModelMatrix) * omrin_Normal.xyz;\n"
           "    v_uv = omrin_TexCoord0.xy;\n"
           "}\n";
}

std::string lit_pixel() {
    // The clamp at 0 is what turns a surface facing away black: with the light straight in front
    // the dot product is 1 and the texture colour comes through whole, and with the light straight
    // behind it is -1 and becomes 0.
    return pixel_glsl_opening() +
           "in vec3 v_normal;\nin vec3 v_place;\nin vec2 v_uv;\n"
           "uniform sampler2D tex0;\nuniform vec4 omrin_light_position_0;\nuniform vec4 omrin_light_diffuse_0;\n"
           "void main() {\n"
           "    float lit = max(dot(normalize(v_normal), normalize(omrin_light_position_0.xyz - v_place)), 0.0);\n"
           "    color = vec4(texture(tex0, v_uv).rgb * omrin_light_diffuse_0.rgb * lit, 1.0);\n"
           "}\n";
}

class LitScene : public GlTest {
protected:
    LitScene() {
        // The strings are temporaries that last until the end of this statement, so their c_str
        // pointers are good for this call and no longer.
        program = GpuProgramMgr::get().create_gpu_program_from_shaders(
            renderer, lit_vertex().c_str(), lit_pixel().c_str(), nullptr, nullptr, nullptr, nullptr, "lit");
        texture = TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true);
        const u8 teal[3] = {0, 200, 160};
        // Fills the 2 by 2 texels, 3 bytes each, at offsets 0, 3, 6 and 9. As they are all alike,
        // filtering cannot change the colour that the tests expect. The fill has to come before
        // the upload.
        for (size_t i = 0; i < 4; ++i) std::memcpy(texture->get_pixmap_u8_ptr() + 3 * i, teal, 3);
        texture->upload(renderer);
        material = MaterialMgr::get().create_material("teal");
        material->set_gpu_program(program);
        material->add_texture(texture);

        group = new Object;
        scene.add_node(group);
        quad = new MeshQuad;
        quad->set_build_params(4, 4);
        quad->add_material(material);
        group->add_child(quad);
        // Comes after the size is set and the quad is in the group, since building the group is
        // what builds the quad with those parameters.
        group->build();

        camera = scene.camera_create();
        camera->build_projection_persp(60, 1, 1, 100);
        light.set_diffuse(1, 1, 1, 1);

        view.set_renderer(renderer);
        view.set_scene(&scene);
        view.set_camera(camera);
        view.set_viewport(0, 0, width, height);
        view.set_scene_renderer(&scene_renderer);
    }

    ~LitScene() override {
        // Tears down from user to used. The program is unbound first, because GL only marks a
        // program in use for deletion; then goes the tree, whose mesh holds the material, then the
        // material, which holds the texture and the program, and those two last.
        renderer->gpu_program_unbind();
        scene.cleanup(renderer);
        scene.get_root()->release(renderer);
        MaterialMgr::get().release_resource(renderer, material);
        TextureMgr::get().release_texture(renderer, texture);
        GpuProgramMgr::get().release_resource(renderer, program);
    }

    // The light shines from where it stands; the host binds it with the program in use.
    Frame draw_lit_from(const vec4& place) {
        clear();
        light.set_position(place);
        // Must come before light.bind, as GL sets uniforms on the program in use. The values then
        // stay with the program object, even if it is bound again during the render.
        program->bind(renderer);
        light.bind(renderer);
        EXPECT_TRUE(view.render());
        return read();
    }

    GpuProgram* program = nullptr;
    Texture* texture = nullptr;
    Material* material = nullptr;
    Scene scene;
    Object* group = nullptr;
    MeshQuad* quad = nullptr;
    Camera* camera = nullptr;
    Light light;
    Window view;
    SceneRenderer scene_renderer;
};

TEST_F(LitScene, ShowsTheTextureWhereTheLightFallsAndNothingBehindIt) {
    ASSERT_NE(program, nullptr);
    const Frame front = draw_lit_from(vec4(0, 0, 50, 1));
    EXPECT_THAT(front.center(), IsAbout({0, 200, 160}, 6));
    EXPECT_EQ(front.pixel(2, 2), black) << "the quad stops short of the edges";

    const Frame behind = draw_lit_from(vec4(0, 0, -50, 1));
    // The quad is still in view but its lit side faces away from the light, so black here comes
    // from the shading and not from a missing quad.
    EXPECT_EQ(behind.center(), black);

    quad->set_position(20, 0, 0);
    EXPECT_EQ(draw_lit_from(vec4(0, 0, 50, 1)).center(), black) << "moved out of sight";
}

TEST_F(LitScene, WithoutAProgramTheFixedPipelineTexturesOnlyWhileItDraws) {
    ONLY_ON(fixed_pipeline);
    // The light is not bound in this test either, so the expected colour is the plain texture.
    material->set_gpu_program(nullptr);
    clear();
    EXPECT_TRUE(view.render());
    EXPECT_THAT(read().center(), IsAbout({0, 200, 160}, 6));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "2D texturing is switched off again";
}

class KilledScene : public GlTest {};

TEST_F(KilledScene, FreesItsTreeAndLeavesTheHostsResourcesWithTheirGlObjects) {
    GpuProgramMgr& programs = GpuProgramMgr::get();
    const auto lit = [this, &programs](const char* name) {
        return programs.create_gpu_program_from_shaders(renderer, lit_vertex().c_str(), lit_pixel().c_str(),
                                                        nullptr, nullptr, nullptr, nullptr, name);
    };
    // The two programs differ in how the scene reaches them: this one only through the material,
    // the other as a node of the tree.
    GpuProgram* program = lit("used by the material");
    GpuProgram* in_tree = lit("in the tree");
    ASSERT_TRUE(program && in_tree);
    Texture* texture = TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true);
    ASSERT_TRUE(texture->upload(renderer));
    Material* material = MaterialMgr::get().create_material("the host's");
    material->set_gpu_program(program);
    material->add_texture(texture);

    Scene* scene = SceneMgr::get()->create_scene();
    auto* group = new Object;
    scene->add_node(group);
    auto* quad = new MeshQuad;
    quad->set_build_params(1, 1);
    quad->add_material(material);
    group->add_child(quad);
    group->build();
    group->render(renderer);
    // A program that is current when it is deleted stays alive until it is unbound, and
    // glIsProgram would go on returning true for it.
    renderer->gpu_program_unbind();
    // Added only after the render, so that drawing the group does not meet it.
    group->add_child(in_tree);
    // The names are copied now because the kill destroys the mesh that this one is read from.
    const u32 vertices = quad->get_mesh_data()->gpu.vertices.id;
    const u32 program_id = program->get_data_ptr()->program_id;
    const u32 in_tree_id = in_tree->get_data_ptr()->program_id;
    const u32 texture_id = texture->get_data_ptr()->gl_texture_id;
    ASSERT_TRUE(GL_CALL(glIsBuffer)(vertices));

    ASSERT_TRUE(SceneMgr::get()->kill_scene(renderer, scene));
    EXPECT_FALSE(GL_CALL(glIsBuffer)(vertices)) << "the tree's meshes go, and their buffers with them";
    // The mesh gave its reference on the material back; the manager still holds the material, and the
    // material its program and texture.
    EXPECT_TRUE(MaterialMgr::get().has_resource(material));
    EXPECT_EQ(material->get_ref(), 1);
    EXPECT_TRUE(GL_CALL(glIsProgram)(program_id));
    EXPECT_TRUE(glIsTexture(texture_id));
    // A resource that is itself in the tree gives back the tree's reference and leaves its manager's list,
    // but keeps the reference that the manager made it with, and its GL object, until the host releases it.
    EXPECT_FALSE(programs.has_resource(in_tree));
    EXPECT_EQ(in_tree->get_ref(), 1);
    EXPECT_TRUE(GL_CALL(glIsProgram)(in_tree_id));

    // The manager no longer lists this program, so the host releases it directly; this is the last
    // reference, and the GL object goes with it.
    EXPECT_EQ(in_tree->release(renderer), 0);
    EXPECT_FALSE(GL_CALL(glIsProgram)(in_tree_id));
    // The material goes first, as it holds a reference on both the texture and the program; only
    // then can the releases after it be the last ones and delete the GL objects.
    MaterialMgr::get().release_resource(renderer, material);
    TextureMgr::get().release_texture(renderer, texture);
    programs.release_resource(renderer, program);
    EXPECT_FALSE(GL_CALL(glIsProgram)(program_id));
    EXPECT_FALSE(glIsTexture(texture_id));
}

} // namespace
} // namespace omrin::test
