/// \file
/// The point of view: a projection, a view and a viewport.
#pragma once

#include <omrin/core/base.h>
#include <omrin/renderer/types.h>
#include <omrin/scene/object.h>
#include <omrin/scene/viewport.h>

#include <memory>

namespace omrin {

struct CameraData;

/// An object that loads a projection, a view and a viewport into the renderer.
///
/// It starts at (0, 0, 10), looking down -Z, with a 60 degree, 16:9 perspective from 1 to 1000 and an empty
/// viewport. Angles are in degrees. Matrices are rebuilt when asked for after a change.
///
/// The view comes from the position and orientation given to this class alone. They are copied into the
/// Object's transform, but not back: neither a parent nor Object's own setters move the view.
class OMRIN_API Camera : public Object {
public:
    Camera();
    ~Camera() override;

    /// Loads what is asked for, in the order of the arguments; the scissor box is the viewport.
    /// With `load_fixed_pipeline` the matrices also reach the fixed-function pipeline.
    /// Does nothing without a renderer.
    void bind(Renderer* renderer, bool viewport = true, bool scissor = true, bool projection = true,
              bool view = true, bool load_fixed_pipeline = true);

    /// \name Viewport
    /// It does not change the aspect ratio.
    ///@{
    void set_viewport(int x, int y, int width, int height);
    void set_viewport(const Viewport& viewport);
    const Viewport& get_viewport() const;
    const Viewport* get_viewport_ptr() const;
    ///@}

    /// \name Building a projection
    /// See the builders of mat4. A right-handed `zfar` of -1 puts the far plane at infinity.
    ///@{
    /// `fov` is the vertical field of view.
    void build_projection_persp(float fov, float aspect, float znear, float zfar, bool right_handed = true);

    /// Without `aspect_on_x`, a right-handed `fov` is the horizontal field of view.
    void build_projection_persp_v2(float fov, bool aspect_on_x, float aspect, float znear, float zfar,
                                   bool right_handed = true);

    /// Two fields of view; `aspect` is only stored. Left-handed, it uses `fov_y` and `aspect` instead.
    void build_projection_persp_v3(float fov_x, float fov_y, float aspect, float znear, float zfar,
                                   bool right_handed = true);

    /// The same matrix for either hand. get_znear() and get_zfar() keep their perspective values.
    void build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                bool right_handed = true);

    /// In force until the next builder or perspective setter.
    void set_projection_matrix(const mat4& projection);
    ///@}

    /// \name Perspective parameters
    /// Each setter turns the camera into a plain perspective one, as build_projection_persp() makes.
    ///@{
    void set_fov(float fov);
    void set_aspect(float aspect);
    void set_znear(float znear);
    void set_zfar(float zfar);
    float get_fov() const;
    float get_tanfovdiv2() const;
    float get_aspect() const;
    float get_znear() const;
    float get_zfar() const;
    bool is_perspective_projection() const;
    bool is_ortho_projection() const;
    ///@}

    /// The hand of the next rebuilt projection. It causes no rebuild itself.
    void set_proj_rh_state(bool right_handed);

    /// Stored only: the view is the same for either hand.
    void set_view_rh_state(bool right_handed);

    /// \name Placing and aiming
    ///@{
    /// Moves the camera without turning it.
    void set_position(const vec4& position);

    /// Makes `up` the fixed yaw axis. It shows at the next set_lookat() or set_yaw().
    void set_up(const vec4& up);

    /// Turns towards a point (w = 1) or along a direction (w = 0). Any other w changes nothing.
    void set_lookat(const vec4& target);

    /// Position, look-at, then up: so this look-at still uses the up vector set before the call.
    void set_view_params(const vec4& position, const vec4& lookat, const vec4& up,
                         bool view_right_handed = true);

    /// Looks along `direction`, unless it is zero. The camera stays upright on the fixed yaw axis;
    /// without one, or when looking straight along it, it turns by the shortest arc.
    void update_direction(const vec4& direction);

    /// Aims at one face of a cube map, with that face's up vector. Other values change nothing.
    void set_orientation_cubemap(CUBEMAP_FACE face);

    /// In force until the next change of position or orientation.
    void set_view_matrix(const mat4& view);
    ///@}

    /// \name Orientation
    /// The camera looks down its own -Z axis.
    ///@{
    void set_orientation(const quat& orientation);
    const quat& get_orientation() const;

    /// Writes the 3 x 3 rotation and leaves the rest of `matrix` alone.
    void get_orientation_matrix(mat4& matrix) const;
    vec4 get_up_vector() const;
    vec4 get_view_vector() const;

    /// Turns further, about an axis given in world coordinates.
    void rotate(const quat& rotation);
    void rotate(float angle, const vec4& axis);
    ///@}

    /// \name Pitch, yaw and roll
    /// Each setter turns **further** by its angle, and each getter gives the angle last passed.
    /// Yaw is about the fixed yaw axis (+Y at first) or, with that off, about the camera's own Y axis.
    ///@{
    void set_pitch(float angle);
    void set_yaw(float angle);
    void set_roll(float angle);
    float get_pitch() const;
    float get_yaw() const;
    float get_roll() const;
    void set_rotate_around_fixed_yaw_axis(bool on);
    bool get_rotate_around_fixed_yaw_axis() const;
    ///@}

    /// \name Turning by mouse
    ///@{
    /// Sets the running pitch and yaw, and where the mouse is.
    void init_rotate_position_around_point(float pitch, float yaw, int x, int y);

    /// Bounds of the running pitch: 80 and -80 at first.
    void set_pitch_angle_limits(float maximum, float minimum);

    /// Despite its name the camera turns on the spot, and `point` is not used. Movement in x adds to the
    /// running pitch and movement in y takes from the running yaw, `speed` degrees a pixel; the camera then
    /// turns further by both **totals**. A call that brings the pitch to a limit turns nothing.
    void rotate_position_around_point_by_mouse(const vec4& point, int x, int y, float speed);
    ///@}

    /// \name Matrices
    /// The getters rebuild what is out of date. The `update` operations do only that, and say whether they
    /// had to.
    ///@{
    bool update_projection_matrix();
    const mat4& get_projection_matrix() const;
    const mat4* get_projection_matrix_ptr() const;
    const float* get_projection_matrix_float_ptr() const;
    const mat4& get_inv_projection_matrix() const;

    bool update_view_matrix();
    bool update_view_matrix_v2();
    const mat4& get_view_matrix() const;
    const mat4* get_view_matrix_ptr() const;
    const float* get_view_matrix_float_ptr() const;
    const mat4& get_inv_view_matrix() const;

    const mat4& get_view_projection_matrix() const;
    ///@}

    /// \name Culling
    /// The tests of Frustum, against all six planes as of the last frustum_update().
    ///@{
    /// A null matrix stands for the camera's own.
    void frustum_update(const mat4* projection = nullptr, const mat4* view = nullptr);
    bool frustum_check_point(float x, float y, float z) const;
    bool frustum_check_point(const vec3& point) const;
    bool frustum_check_point(const vec4& point) const;
    bool frustum_check_sphere(const BoundingVolume& volume) const;
    bool frustum_check_sphere(const vec4& center, float radius) const;
    bool frustum_check_aa_box(const BoundingVolume& volume) const;
    ///@}

private:
    std::unique_ptr<CameraData> data_;
};

} // namespace omrin
