#include "support/gl_test.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_uniform.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/render_target.h>

#include <vector>

namespace omrin::test {
namespace {

class FixedFunction : public GlTest {
protected:
    static GLuint texture_on(int unit) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
        return GLuint(gl_integer(GL_TEXTURE_BINDING_2D));
    }

    static GLint compare_mode_on(int unit) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
        GLint mode = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
        return mode;
    }
};

TEST_F(FixedFunction, ShadowMapComparesAgainstTheTargetsDepthFromViewSpace) {
    RenderTarget* target = renderer->render_target_create();
    ASSERT_TRUE(target->create_depth(32, 32, false, false));
    renderer->set_view_matrix(mat4(), false);
    const mat4 identity;
    GpuProgramData program;
    renderer->shadow_map_bind(target, 3, &identity, &identity, &program);

    const GpuProgramUniform* matrix = program.find_uniform("omrin_TextureMatrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_THAT(matrix->matrix_4x4f,
                testing::ElementsAre(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(texture_on(3), target->get_depth_texture_id());
    EXPECT_EQ(compare_mode_on(3), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_EQUAL);
    EXPECT_EQ(gl_integer(GL_DEPTH_WRITEMASK), GL_FALSE);

    renderer->shadow_map_unbind(target, 3);
    EXPECT_EQ(compare_mode_on(3), GL_NONE);
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(gl_integer(GL_DEPTH_WRITEMASK), GL_TRUE);

    // Switching comparison leaves whatever the unit had bound.
    Texture* other = TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true);
    ASSERT_TRUE(renderer->texture_2d_create(other->get_data_ptr(), 1));
    renderer->render_target_depth_compare_enable(target, 1);
    EXPECT_EQ(texture_on(1), other->get_data_ptr()->gl_texture_id);
    EXPECT_EQ(compare_mode_on(3), GL_COMPARE_REF_TO_TEXTURE);
    renderer->render_target_depth_compare_disable(target, 1);
    EXPECT_EQ(compare_mode_on(3), GL_NONE);

    TextureMgr::get().release_texture(renderer, other);
    renderer->render_target_kill(target);
}

TEST_F(FixedFunction, UnbindingEveryUnitLeavesUnitZeroActive) {
    std::vector<Texture*> textures;
    for (int unit = 0; unit < 3; ++unit) {
        textures.push_back(TextureMgr::get().create_texture_2d(2, 2, PF_RGB_U8, true));
        ASSERT_TRUE(textures.back()->upload(renderer));
        ASSERT_TRUE(textures.back()->bind(renderer, unit));
    }
    ASSERT_TRUE(renderer->texture_unbind_all());
    EXPECT_EQ(gl_integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    for (int unit = 0; unit < 3; ++unit) EXPECT_EQ(texture_on(unit), 0u) << "unit " << unit;
    EXPECT_FALSE(renderer->texture_unbind_unit(renderer->get_max_texture_image_units()));
    for (Texture* texture : textures) TextureMgr::get().release_texture(renderer, texture);
}

TEST_F(FixedFunction, ModelMatrixAloneMultipliesOntoTheModelView) {
    ONLY_ON(fixed_pipeline);
    mat4 view;
    view.init_translate(1, 0, 0);
    mat4 model;
    model.init_translate(0, 2, 0);
    renderer->fixed_pipeline_set_matrices(nullptr, view.m, model.m, nullptr);
    renderer->fixed_pipeline_set_matrices(nullptr, nullptr, model.m, nullptr);
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(modelview[12], 1.0f);
    EXPECT_EQ(modelview[13], 4.0f);

    renderer->fixed_pipeline_load_identity(false, true, false);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(modelview[13], 0.0f);
    EXPECT_EQ(gl_integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(FixedFunction, AttributeStackRestoresTheState) {
    ONLY_ON(fixed_pipeline);
    glDisable(GL_BLEND);
    glLineWidth(1);
    renderer->push_all_attribs();
    glEnable(GL_BLEND);
    renderer->set_line_width(3);
    renderer->pop_attribs();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl_float(GL_LINE_WIDTH), 1.0f);
}

TEST_F(FixedFunction, LightColoursReachTheirLight) {
    ONLY_ON(fixed_pipeline);
    renderer->fixed_pipeline_set_light_colors(2, vec4(0.1f, 0.2f, 0.3f, 1), vec4(0.4f, 0.5f, 0.6f, 1),
                                              vec4(0.7f, 0.8f, 0.9f, 1));
    vec4 specular;
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, &specular.x);
    EXPECT_EQ(specular, vec4(0.7f, 0.8f, 0.9f, 1));
    renderer->set_line_stipple(3, 0xAAAA);
    EXPECT_EQ(gl_integer(GL_LINE_STIPPLE_REPEAT), 3);
    EXPECT_EQ(gl_integer(GL_LINE_STIPPLE_PATTERN), 0xAAAA);
}

} // namespace
} // namespace omrin::test
