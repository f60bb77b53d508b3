/*
 * Compares a camera's matrices, directions and culling answers with values worked out apart from
 * it, through a bare mat4 or by hand. The cases go from a fresh camera to changes of projection
 * and view, aiming, cube map faces, accumulated angles and culling. The last two use the renderer
 * of the GL fixture: they bind a camera, then read the state back from the renderer or from
 * OpenGL.
 */
#include "support/gl_test.h"
#include "support/math_matchers.h"

#include <omrin/scene/camera.h>

#include <cmath>

namespace omrin::test {
namespace {

mat4 perspective(float fov, float aspect, float znear, float zfar) {
    mat4 matrix;
    matrix.buildRHPerspectiveProjectionMatrix(fov, aspect, znear, zfar, 0.00001f);
    return matrix;
}

// Takes its matrix by value because inverse() works in place; the caller's matrix stays as it was.
mat4 inverse_of(mat4 matrix) {
    matrix.inverse();
    return matrix;
}

TEST(Cameras, StartAtTenLookingDownMinusZ) {
    Camera camera;
    EXPECT_EQ(camera.get_type(), NODE_TYPE_CAMERA);
    mat4 expected_view;
    // The view matrix undoes the placement: a camera at z = 10 moves the world by -10.
    expected_view.init_translate(0, 0, -10);
    EXPECT_THAT(camera.get_view_matrix(), IsNear(expected_view));
    EXPECT_THAT(camera.get_projection_matrix(), IsNear(perspective(60, 16.0f / 9, 1, 1000)));
    // This is the tangent of half the 60 degree field of view, tan(30°).
    EXPECT_NEAR(camera.get_tanfovdiv2(), 0.57735, 1e-5);
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(0, 0, -1));
}

TEST(Cameras, KeepTheirCachedProductsInStepWithEachChange) {
    Camera camera;
    // Starts from an orthographic build so that set_fov has a mode to leave. The far plane
    // expected afterwards is the default 1000, not the 10 given here.
    camera.build_projection_ortho(-1, 1, -1, 1, 1, 10);
    EXPECT_TRUE(camera.is_ortho_projection());
    camera.set_fov(90);
    EXPECT_THAT(camera.get_projection_matrix(), IsNear(perspective(90, 16.0f / 9, 1, 1000)))
        << "a perspective setter makes it a perspective camera again";

    camera.build_projection_persp(45, 1, 2, 50);
    EXPECT_FALSE(camera.update_projection_matrix()) << "a build leaves nothing to rebuild";
    const mat4 projection = perspective(45, 1, 2, 50);
    EXPECT_THAT(camera.get_view_projection_matrix(), IsNear(projection * camera.get_view_matrix(), 1e-4));
    EXPECT_THAT(camera.get_inv_projection_matrix(), IsNear(inverse_of(projection), 1e-3));

    mat4 view;
    view.init_rotate_y(30);
    camera.set_view_matrix(view);
    EXPECT_THAT(camera.get_view_matrix(), IsNear(view));
    EXPECT_THAT(camera.get_inv_view_matrix(), IsNear(inverse_of(view)));
    EXPECT_THAT(camera.get_view_projection_matrix(), IsNear(projection * view, 1e-4));
    // A new position drops the matrix set by hand. Had its 30 degree turn survived, m[14], the z
    // translation, would be -3 * cos(30°), about -2.6, instead of -3.
    camera.set_position(vec4(0, 0, 3, 1));
    EXPECT_THAT(camera.get_view_matrix().m[14], testing::FloatNear(-3, 1e-5)) << "rebuilt from the placement";
}

TEST(Cameras, AimAtPointsAndAlongDirections) {
    Camera camera;
    // The w component chooses the meaning: 1 aims at a point, 0 along a direction. From z = 10 the
    // origin lies straight ahead, so the orientation stays the identity.
    camera.set_lookat(vec4(0, 0, 0, 1));
    EXPECT_THAT(camera.get_orientation(), IsSameRotation(quat()));
    camera.set_lookat(vec4(1, 0, 0, 0));
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(1, 0, 0));
    EXPECT_THAT(camera.get_up_vector(), IsNearXyz(0, 1, 0));
    camera.set_lookat(vec4(5, 5, 5, 2));
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(1, 0, 0)) << "a w of 2 changes nothing";

    // Straight down the yaw axis there is no level to keep: the camera turns by the shortest arc.
    camera.set_lookat(vec4(0, -1, 0, 0));
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(0, -1, 0));
    // With the view parallel to the yaw axis, their cross product is zero, and normalising it
    // would fill the matrix with NaN.
    EXPECT_THAT(camera.get_view_matrix().m[0], testing::Not(testing::IsNan()));

    Camera free_camera;
    free_camera.set_rotate_around_fixed_yaw_axis(false);
    free_camera.set_roll(30);
    const vec4 up = free_camera.get_up_vector();
    // This is the exact opposite of the starting view, so the shortest arc has no unique axis.
    // Turning about the camera's own up vector keeps the 30 degree roll.
    free_camera.set_lookat(vec4(0, 0, 1, 0));
    EXPECT_THAT(free_camera.get_view_vector(), IsNearXyz(0, 0, 1));
    EXPECT_THAT(free_camera.get_up_vector(), IsNearXyz(up.x, up.y, up.z)) << "a half turn about its own up";
}

TEST(Cameras, FaceEachSideOfACubeMap) {
    // The rows follow OpenGL's face order: +X, -X, +Y, -Y, +Z, -Z. Up is -y on the four side
    // faces, but lies along z on the two y faces, where y is the viewing axis itself.
    const struct {
        CUBEMAP_FACE face;
        vec3 look, up;
    } faces[] = {
        {CUBEMAP_FACE(0), {1, 0, 0}, {0, -1, 0}}, {CUBEMAP_FACE(1), {-1, 0, 0}, {0, -1, 0}},
        {CUBEMAP_FACE(2), {0, 1, 0}, {0, 0, 1}},  {CUBEMAP_FACE(3), {0, -1, 0}, {0, 0, -1}},
        {CUBEMAP_FACE(4), {0, 0, 1}, {0, -1, 0}}, {CUBEMAP_FACE(5), {0, 0, -1}, {0, -1, 0}},
    };
    for (const auto& expected : faces) {
        Camera camera;
        camera.set_orientation_cubemap(expected.face);
        EXPECT_THAT(camera.get_view_vector(), IsNearXyz(expected.look.x, expected.look.y, expected.look.z))
            << "face " << expected.face;
        EXPECT_THAT(camera.get_up_vector(), IsNearXyz(expected.up.x, expected.up.y, expected.up.z))
            << "face " << expected.face;
    }
    Camera camera;
    camera.set_orientation_cubemap(CUBEMAP_FACE(6));
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(0, 0, -1)) << "no seventh face";
}

TEST(Cameras, TurnFurtherWithEachAngleAndStopAtThePitchLimit) {
    Camera camera;
    camera.set_yaw(10);
    camera.set_yaw(10);
    // The getter gives the last step, 10, while the view has turned by the sum, 20 degrees: from
    // -z towards -x, to about (-0.342, 0, -0.940).
    EXPECT_EQ(camera.get_yaw(), 10);
    const float radians = 20 * 0.017453292f;
    EXPECT_THAT(camera.get_view_vector(), IsNearXyz(-std::sin(radians), 0, -std::cos(radians)));

    // Kept as it stands: the "orbit" turns the camera on the spot, by the running totals.
    Camera orbiting;
    orbiting.init_rotate_position_around_point(75, 0, 100, 100);
    // The first coordinate moves by 10 from its start of 100, and 75 + 10 = 85. A step past the
    // limit is dropped whole, not clamped to 80.
    orbiting.rotate_position_around_point_by_mouse(vec4(0, 0, 0, 1), 110, 100, 1);
    EXPECT_THAT(orbiting.get_orientation(), IsSameRotation(quat())) << "85 passes the limit of 80";
    orbiting.rotate_position_around_point_by_mouse(vec4(0, 0, 0, 1), 105, 100, 1);
    EXPECT_EQ(orbiting.get_pitch(), 75);
    EXPECT_EQ(orbiting.get_yaw(), 0);
    EXPECT_THAT(orbiting.get_orientation(), testing::Not(IsSameRotation(quat())));
}

TEST(Cameras, CullAgainstWhatTheySee) {
    Camera camera;
    // The planes are computed here, before the checks that use them. From z = 10 with planes at 1
    // and 1000, the camera sees z from 9 down to -990.
    camera.frustum_update();
    EXPECT_TRUE(camera.frustum_check_point(vec4(0, 0, 0, 1)));
    EXPECT_FALSE(camera.frustum_check_point(0, 0, 20)) << "behind the camera";
    EXPECT_FALSE(camera.frustum_check_sphere(vec4(0, 0, -2000, 1), 10)) << "past the far plane";
}

using CameraBinding = GlTest;

TEST_F(CameraBinding, LoadsTheViewportScissorAndMatrices) {
    Camera camera;
    camera.set_viewport(2, 4, 30, 20);
    camera.set_position(vec4(1, 2, 3, 1));
    camera.bind(renderer);
    int viewport[4] = {};
    renderer->get_viewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
    EXPECT_THAT(viewport, testing::ElementsAre(2, 4, 30, 20));
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_THAT(scissor, testing::ElementsAre(2, 4, 30, 20));
    EXPECT_THAT(renderer->get_projection_matrix(), IsNear(camera.get_projection_matrix()));
    EXPECT_THAT(renderer->get_view_matrix(), IsNear(camera.get_view_matrix()));

    Camera other;
    // With these flags only the view matrix is loaded, so the projection from the first bind
    // stays.
    other.bind(renderer, false, false, false, true);
    EXPECT_THAT(renderer->get_view_matrix(), IsNear(other.get_view_matrix()));
    EXPECT_THAT(renderer->get_projection_matrix(), IsNear(camera.get_projection_matrix()));
    camera.bind(nullptr);
}

TEST_F(CameraBinding, LoadsTheFixedFunctionMatricesWhenAsked) {
    ONLY_ON(fixed_pipeline);
    Camera camera;
    camera.set_position(vec4(0, 0, 4, 1));
    camera.bind(renderer);
    mat4 loaded;
    glGetFloatv(GL_PROJECTION_MATRIX, loaded.m);
    EXPECT_THAT(loaded, IsNear(camera.get_projection_matrix()));
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded.m);
    EXPECT_THAT(loaded, IsNear(camera.get_view_matrix()));
}

} // namespace
} // namespace omrin::test
