#include "support/gl_test.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_uniform.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/render_target.h>

namespace omrin::test {
namespace {

class ShadowMaps : public GlTest {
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

TEST_F(ShadowMaps, CompareAgainstTheTargetsDepthFromViewSpace) {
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

} // namespace
} // namespace omrin::test
