/*
 * Checks what binding a shadow map leaves behind: the state OpenGL reports for the unit and the
 * depth test, and the matrix stored in the program's data. The first test uses identity matrices,
 * so that only the fixed parts show, and then follows the comparison mode through unbinding and
 * switching. The second uses a turned and moved camera and light. Its expected matrix is built in
 * double by the helpers here and narrowed to mat4 only for the calls, so the library's own matrix
 * code has no part in the expected value.
 */
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/gpu/gpu_program_data.h>
#include <omrin/gpu/gpu_program_uniform.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/renderer/render_target.h>

#include <array>
#include <cmath>

namespace omrin::test {
namespace {

// Column-major, in double precision, made apart from the library's own matrices.
using Matrix = std::array<double, 16>;

// The result applies b first and a second to a column vector, so product(translation, rotation)
// turns a point and then moves it. The sums start from the zeros of `result{}`.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) result[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return result;
}

// The offsets are elements 12 to 14, the fourth column, although they read here like a last row.
Matrix translation(double x, double y, double z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Counter-clockwise about a unit axis.
Matrix rotation(double degrees, double x, double y, double z) {
    // acos(-1) is pi. A quarter turn about y has c = 0, s = 1 and t = 1, so the first column
    // becomes (0, 0, -1) and the x axis turns to -z. The axis is not normalised here.
    const double a = degrees * std::acos(-1.0) / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0,
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0,
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
}

// Undoes a pure rotation, whose inverse is its transpose. It would not undo a matrix that also
// moves.
Matrix transposed(const Matrix& m) {
    Matrix result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) result[column * 4 + row] = m[row * 4 + column];
    return result;
}

// Dividing by 360 halves the angle as well as turning it into radians. The -1 puts -z into w, and
// `depth` is negative, so a point at z = -near ends at -1 after the division by w and one at z =
// -far at 1.
Matrix perspective(double fov_y_degrees, double aspect, double near_plane, double far_plane) {
    const double f = 1 / std::tan(fov_y_degrees * std::acos(-1.0) / 360);
    const double depth = near_plane - far_plane;
    return {f / aspect,
            0,
            0,
            0,
            0,
            f,
            0,
            0,
            0,
            0,
            (far_plane + near_plane) / depth,
            -1,
            0,
            0,
            2 * far_plane * near_plane / depth,
            0};
}

mat4 to_mat4(const Matrix& m) {
    mat4 result;
    for (size_t i = 0; i < 16; ++i) result.m[i] = static_cast<float>(m[i]);
    return result;
}

// Both readers make the asked unit active and leave it so, since these queries answer for the
// active unit only.
class ShadowMaps : public GlTest {
protected:
    static GLuint texture_on(int unit) {
        GL_CALL(glActiveTexture)(GL_TEXTURE0 + GLenum(unit));
        return GLuint(gl_integer(GL_TEXTURE_BINDING_2D));
    }

    // The mode belongs to the texture bound on the unit, not to the unit itself.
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
    // With three identities only the step from [-1, 1] to [0, 1] is left: -1 gives 0.5 * -1 + 0.5
    // = 0, and 1 gives 1.
    EXPECT_THAT(matrix->matrix_4x4f,
                testing::ElementsAre(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(texture_on(3), target->get_depth_texture_id());
    EXPECT_EQ(compare_mode_on(3), GL_COMPARE_REF_TO_TEXTURE);
    // Equal depth with writes off lets through only fragments whose depth is already in the
    // buffer.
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
    // Unit 3 shows the switch made through unit 1, because the target's depth texture is still
    // bound there and carries the mode.
    EXPECT_EQ(compare_mode_on(3), GL_COMPARE_REF_TO_TEXTURE);
    renderer->render_target_depth_compare_disable(target, 1);
    EXPECT_EQ(compare_mode_on(3), GL_NONE);

    TextureMgr::get().release_texture(renderer, other);
    renderer->render_target_kill(target);
}

// The matrix takes a point from the camera's view space back to the world, into the light's clip space and
// on into the map's [0, 1]. Each factor turns and moves, so that an order or an inverse gone wrong shows.
TEST_F(ShadowMaps, TheTextureMatrixLeadsFromTheCamerasViewIntoTheLightsMap) {
    const Matrix camera_turn = product(rotation(35, 0, 1, 0), rotation(-20, 1, 0, 0));
    // The inverse of camera_world: undoing "turn, then move" takes the opposite move first and the
    // opposite turn second. The camera's own position, (1.5, 2, 7), lands on the origin.
    const Matrix camera_view = product(transposed(camera_turn), translation(-1.5, -2, -7));
    const Matrix camera_world = product(translation(1.5, 2, 7), camera_turn);
    const Matrix light_view = product(rotation(-50, 1, 0, 0), translation(0.5, -8, -3));
    const Matrix light_projection = perspective(60, 1.5, 0.5, 40);
    const Matrix bias = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0.5, 0.5, 0.5, 1};
    // Read from the right: view space to world, to the light's view, to its clip space, to the
    // map.
    const Matrix expected = product(product(product(bias, light_projection), light_view), camera_world);

    RenderTarget* target = renderer->render_target_create();
    ASSERT_TRUE(target->create_depth(32, 32, false, false));
    renderer->set_view_matrix(to_mat4(camera_view), false);
    const mat4 projection = to_mat4(light_projection), view = to_mat4(light_view);
    GpuProgramData program;
    renderer->shadow_map_bind(target, 0, &projection, &view, &program);
    // The matrix is read from `program` afterwards, so it has to outlast the unbind.
    renderer->shadow_map_unbind(target, 0);

    const GpuProgramUniform* matrix = program.find_uniform("omrin_TextureMatrix");
    ASSERT_NE(matrix, nullptr);
    mat4 sent;
    std::copy(std::begin(matrix->matrix_4x4f), std::end(matrix->matrix_4x4f), sent.m);
    EXPECT_THAT(sent, NearMatcher(std::vector<double>(expected.begin(), expected.end()), default_tolerance));
    renderer->render_target_kill(target);
}

} // namespace
} // namespace omrin::test
