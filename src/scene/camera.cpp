/*
 * Derives a camera's projection and view matrices from its settings, and only when they are asked
 * for. Setters store a value and mark a matrix dirty; bind and the matrix getters rebuild it
 * first, and each rebuild marks the inverse and the combined matrix as stale. A matrix handed in
 * directly clears the dirty mark and stays until a later setter raises it again. The frustum
 * stands apart from this: it changes only when frustum_update is called.
 */
#include <omrin/scene/camera.h>

#include <omrin/renderer/renderer.h>
#include <omrin/scene/frustum.h>

#include "scene/scene_lists.h"

#include <cmath>

namespace omrin {

namespace {

constexpr float far_plane_epsilon = 0.00001f;

// Takes the full angle in degrees: 90 gives the tangent of 45 degrees, which is 1.
float tan_half(float fov) {
    return std::tan(to_radians(fov * 0.5f));
}

/// The inverse of a matrix, worked out again only after the matrix has changed.
struct LazyInverse {
    mat4 inverse;
    bool stale = true;

    // The matrix is not compared with the last one, so whoever changes it must set `stale`, or the
    // old inverse comes back. The reference points to the stored inverse, which a later call may
    // overwrite.
    const mat4& of(const mat4& matrix) {
        if (stale) {
            inverse = matrix;
            inverse.inverse();
            stale = false;
        }
        return inverse;
    }
};

} // namespace

struct CameraData {
    Viewport viewport;
    float fov = 60;
    // Has to follow fov at every change, which is why set_fov and store_perspective write both. An
    // angle of 60 gives about 0.577.
    float tan_half_fov = tan_half(60);
    float aspect = 16.0f / 9.0f;
    float znear = 1;
    float zfar = 1000;
    bool perspective = true;
    // Starts out true, as view_dirty does, so the first getter or bind builds the matrix from
    // these defaults.
    bool projection_dirty = true;
    mat4 projection;
    bool projection_right_handed = true;
    mat4 view;
    LazyInverse inverse_view;
    LazyInverse inverse_projection;
    bool view_right_handed = true;
    mat4 view_projection;
    bool view_projection_stale = true;
    bool rotate_around_fixed_yaw_axis = true;
    vec4 fixed_yaw_axis{0, 1, 0, 1};
    quat orientation;
    // The angles last given to set_pitch, set_yaw and set_roll, in x, y and z. They are not worked
    // out from the orientation, and set_orientation leaves them as they were.
    vec4 last_angles{0, 0, 0, 1};
    float orbit_yaw = 0;
    float orbit_pitch = 0;
    int last_mouse_x = 0;
    int last_mouse_y = 0;
    float pitch_max = 80;
    float pitch_min = -80;
    vec4 position{0, 0, 10, 1};
    vec4 lookat{0, 0, 0, 1};
    vec4 up{0, 1, 0, 0};
    bool view_dirty = true;
    Frustum frustum;

    // For use after `projection` has been written: the matrix is now current, and all that was
    // computed from the old one is not.
    void projection_changed() {
        projection_dirty = false;
        inverse_projection.stale = true;
        view_projection_stale = true;
    }

    // Changing a perspective setting also takes an orthographic camera back to perspective.
    void perspective_changed() {
        perspective = true;
        projection_dirty = true;
    }

    void build_perspective() {
        if (projection_right_handed) {
            projection.buildRHPerspectiveProjectionMatrix(fov, aspect, znear, zfar, far_plane_epsilon);
        } else {
            projection.buildLHPerspectiveProjectionMatrix(fov, aspect, znear, zfar);
        }
    }

    // Records the settings behind a matrix the caller has already built, so that a later
    // set_znear, for example, starts from them. It ends by marking the projection as current,
    // which keeps the caller's matrix from being rebuilt at the next getter.
    void store_perspective(float new_fov, float new_aspect, float new_znear, float new_zfar,
                           bool right_handed) {
        fov = new_fov;
        tan_half_fov = tan_half(new_fov);
        aspect = new_aspect;
        znear = new_znear;
        zfar = new_zfar;
        projection_right_handed = right_handed;
        perspective = true;
        projection_changed();
    }

    bool rebuild_projection() {
        // An orthographic matrix is left alone, since its bounds are not stored and it could not
        // be built again from here.
        if (!projection_dirty || !perspective) return false;
        build_perspective();
        projection_changed();
        return true;
    }

    // The inverse of the rigid placement: the transposed rotation, and the position turned back.
    bool rebuild_view() {
        if (!view_dirty) return false;
        mat4 rotation;
        rotation.from_quat(orientation);
        const float* r = rotation.m;
        const vec4& p = position;
        view.identity();
        // Copies the rotation transposed: r[1] lands in view.m[4]. A transpose equals the inverse
        // only for a pure rotation, so the orientation has to be a unit quaternion.
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) view.m[4 * j + i] = r[4 * i + j];
        // The position is measured along each of the camera's axes and negated. With no rotation
        // and the default position (0, 0, 10), m[14] becomes -10, so the world origin lies ten
        // units ahead on the camera's -z.
        view.m[12] = -(r[0] * p.x + r[1] * p.y + r[2] * p.z);
        view.m[13] = -(r[4] * p.x + r[5] * p.y + r[6] * p.z);
        view.m[14] = -(r[8] * p.x + r[9] * p.y + r[10] * p.z);
        view_dirty = false;
        inverse_view.stale = true;
        view_projection_stale = true;
        return true;
    }
};

Camera::Camera() : data_(std::make_unique<CameraData>()) {
    set_type(NODE_TYPE_CAMERA);
}

Camera::~Camera() {
    // The body of a destructor runs before the members go, so data_ still exists during this call.
    scene_lists_forget(this);
}

void Camera::bind(Renderer* renderer, bool viewport, bool scissor, bool projection, bool view,
                  bool load_fixed_pipeline) {
    // Each flag hands over one part and the rest of the renderer's state stays as it is. The
    // scissor gets the same rectangle as the viewport.
    if (!renderer) return;
    CameraData& data = *data_;
    const Viewport& area = data.viewport;
    if (viewport) renderer->set_viewport(area.x, area.y, area.width, area.height);
    if (scissor) renderer->set_scissor(area.x, area.y, area.width, area.height);
    if (projection) {
        // Rebuilds first, so that settings changed since the last frame reach the renderer.
        data.rebuild_projection();
        renderer->set_projection_matrix(data.projection, load_fixed_pipeline);
    }
    if (view) {
        data.rebuild_view();
        renderer->set_view_matrix(data.view, load_fixed_pipeline);
    }
}

void Camera::set_viewport(int x, int y, int width, int height) {
    data_->viewport.set(x, y, width, height);
}

void Camera::set_viewport(const Viewport& viewport) {
    data_->viewport = viewport;
}

const Viewport& Camera::get_viewport() const {
    return data_->viewport;
}

const Viewport* Camera::get_viewport_ptr() const {
    return &data_->viewport;
}

void Camera::build_projection_persp(float fov, float aspect, float znear, float zfar, bool right_handed) {
    CameraData& data = *data_;
    if (right_handed) {
        data.projection.buildRHPerspectiveProjectionMatrix(fov, aspect, znear, zfar, far_plane_epsilon);
    } else {
        data.projection.buildLHPerspectiveProjectionMatrix(fov, aspect, znear, zfar);
    }
    data.store_perspective(fov, aspect, znear, zfar, right_handed);
}

void Camera::build_projection_persp_v2(float fov, bool aspect_on_x, float aspect, float znear, float zfar,
                                       bool right_handed) {
    CameraData& data = *data_;
    if (right_handed) {
        data.projection.buildRHPerspectiveProjectionMatrix_v2(fov, aspect_on_x, aspect, znear, zfar,
                                                              far_plane_epsilon);
    } else {
        data.projection.buildLHPerspectiveProjectionMatrix(fov, aspect, znear, zfar);
    }
    data.store_perspective(fov, aspect, znear, zfar, right_handed);
}

void Camera::build_projection_persp_v3(float fov_x, float fov_y, float aspect, float znear, float zfar,
                                       bool right_handed) {
    CameraData& data = *data_;
    if (right_handed) {
        data.projection.buildRHTwoFovPerspectiveProjectionMatrix(fov_x, fov_y, aspect, znear, zfar,
                                                                 far_plane_epsilon);
    } else {
        data.projection.buildLHPerspectiveProjectionMatrix(fov_y, aspect, znear, zfar);
    }
    // Of the two angles only fov_y is kept, so that is what get_fov returns afterwards.
    data.store_perspective(fov_y, aspect, znear, zfar, right_handed);
}

void Camera::build_projection_ortho(float left, float right, float bottom, float top, float znear, float zfar,
                                    bool right_handed) {
    CameraData& data = *data_;
    data.projection.buildLHOrthographicProjectionMatrix(left, right, bottom, top, znear, zfar);
    data.projection_right_handed = right_handed;
    // Keeps rebuild_projection from replacing this matrix. The flag goes back up as soon as
    // set_fov, set_aspect, set_znear or set_zfar is called.
    data.perspective = false;
    data.projection_changed();
}

void Camera::set_projection_matrix(const mat4& projection) {
    data_->projection = projection;
    // Clears the dirty mark, without which the next getter could build over the given matrix.
    data_->projection_changed();
}

void Camera::set_fov(float fov) {
    data_->fov = fov;
    data_->tan_half_fov = tan_half(fov);
    data_->perspective_changed();
}

void Camera::set_aspect(float aspect) {
    data_->aspect = aspect;
    data_->perspective_changed();
}

void Camera::set_znear(float znear) {
    data_->znear = znear;
    data_->perspective_changed();
}

void Camera::set_zfar(float zfar) {
    data_->zfar = zfar;
    data_->perspective_changed();
}

float Camera::get_fov() const {
    return data_->fov;
}

float Camera::get_tanfovdiv2() const {
    return data_->tan_half_fov;
}

float Camera::get_aspect() const {
    return data_->aspect;
}

float Camera::get_znear() const {
    return data_->znear;
}

float Camera::get_zfar() const {
    return data_->zfar;
}

bool Camera::is_perspective_projection() const {
    return data_->perspective;
}

bool Camera::is_ortho_projection() const {
    return !data_->perspective;
}

void Camera::set_proj_rh_state(bool right_handed) {
    data_->projection_right_handed = right_handed;
}

void Camera::set_view_rh_state(bool right_handed) {
    data_->view_right_handed = right_handed;
}

void Camera::set_position(const vec4& position) {
    Object::set_position(position);
    // Kept here as well as in Object, because rebuild_view reads this copy.
    data_->position = position;
    data_->view_dirty = true;
}

void Camera::set_up(const vec4& up) {
    data_->up = up;
    // The up vector becomes the yaw axis too. The orientation itself does not turn until a later
    // update_direction uses the axis.
    data_->fixed_yaw_axis = up;
    data_->view_dirty = true;
}

void Camera::set_lookat(const vec4& target) {
    CameraData& data = *data_;
    data.lookat = target;
    vec4 direction(0, 0, 0, 1);
    // w tells a point from a direction. The point (0, 0, 0, 1) seen from the default position
    // gives the direction (0, 0, -10), while a w of 0 is taken as a direction as it stands. With
    // another w the direction stays (0, 0, 0, 1), which update_direction ignores.
    if (target.w == 1) {
        direction = vec4(target.x - data.position.x, target.y - data.position.y, target.z - data.position.z,
                         target.w - data.position.w);
    } else if (target.w == 0) {
        direction = target;
    }
    update_direction(direction);
}

void Camera::set_view_params(const vec4& position, const vec4& lookat, const vec4& up,
                             bool view_right_handed) {
    set_position(position);
    set_lookat(lookat);
    set_up(up);
    data_->view_right_handed = view_right_handed;
}

void Camera::update_direction(const vec4& direction) {
    if (direction == vec4(0, 0, 0, 1)) return;
    CameraData& data = *data_;
    // The camera looks along its own -z, so its z axis points away from the target.
    vec4 z(-direction.x, -direction.y, -direction.z, 1);
    z.normalize();

    mat4 axes;
    bool upright = false;
    if (data.rotate_around_fixed_yaw_axis) {
        // Builds the side axis first and the true up from it. With yaw axis (0, 1, 0) and z (0, 0,
        // 1), x is (1, 0, 0) and y comes out as (0, 1, 0), level with the yaw axis.
        vec4 x = data.fixed_yaw_axis.cross(z);
        // Looking straight along the yaw axis leaves no side to keep level: turn by the shortest arc instead.
        if (x.length() > 0) {
            x.normalize();
            vec4 y = z.cross(x);
            y.normalize();
            axes.from_axes_to_quaternion(x, y, z, data.orientation);
            upright = true;
        }
    }
    if (!upright) {
        vec4 x_axis;
        vec4 y_axis;
        vec4 z_axis;
        axes.from_quaternion_to_axes(data.orientation, x_axis, y_axis, z_axis);
        quat delta;
        // Between opposite directions there is no single shortest arc, so the half turn is made
        // about the camera's y axis.
        if (z_axis.get_vec3() == (z.get_vec3() * -1.0f)) {
            delta.from_axis_angle(180, y_axis, false);
        } else {
            delta.from_vector_rotation(z_axis, z);
        }
        data.orientation = delta * data.orientation;
    }
    // Object keeps its own copy of the orientation, which has to follow this one.
    Object::set_orientation(data.orientation);
    data.view_dirty = true;
}

void Camera::set_orientation_cubemap(CUBEMAP_FACE face) {
    struct FaceView {
        vec4 look;
        vec4 up;
    };
    // Indexed by the value of the face, so the order must match CUBEMAP_FACE. The looks have a w
    // of 0, which set_lookat reads as a direction. The two faces that look along y take their up
    // along z, since an up parallel to the look would give no side axis.
    static const FaceView faces[6] = {
        {vec4(1, 0, 0, 0), vec4(0, -1, 0, 0)}, {vec4(-1, 0, 0, 0), vec4(0, -1, 0, 0)},
        {vec4(0, 1, 0, 0), vec4(0, 0, 1, 0)},  {vec4(0, -1, 0, 0), vec4(0, 0, -1, 0)},
        {vec4(0, 0, 1, 0), vec4(0, -1, 0, 0)}, {vec4(0, 0, -1, 0), vec4(0, -1, 0, 0)},
    };
    // The unsigned cast turns a negative value into a huge one, so one comparison covers both
    // ends.
    const auto index = static_cast<size_t>(face);
    if (index >= 6) return;
    // Comes first because set_lookat works out the turn from the yaw axis that set_up stores.
    set_up(faces[index].up);
    set_lookat(faces[index].look);
}

void Camera::set_view_matrix(const mat4& view) {
    CameraData& data = *data_;
    data.view = view;
    // Lets the given matrix stand until the position, orientation or up vector is set again.
    // Position and orientation are not derived from it, so get_view_vector and get_up_vector still
    // answer from the old orientation.
    data.view_dirty = false;
    data.inverse_view.stale = true;
    data.view_projection_stale = true;
}

void Camera::set_orientation(const quat& orientation) {
    data_->orientation = orientation;
    Object::set_orientation(orientation);
    data_->view_dirty = true;
}

const quat& Camera::get_orientation() const {
    return data_->orientation;
}

void Camera::get_orientation_matrix(mat4& matrix) const {
    matrix.from_quat(data_->orientation);
}

vec4 Camera::get_up_vector() const {
    return data_->orientation * vec4(0, 1, 0, 1);
}

vec4 Camera::get_view_vector() const {
    return data_->orientation * vec4(0, 0, -1, 1);
}

void Camera::rotate(const quat& rotation) {
    // The new rotation stands on the left, so it is applied after the present orientation and its
    // axis is read in world space.
    set_orientation(rotation * data_->orientation);
}

void Camera::rotate(float angle, const vec4& axis) {
    quat rotation;
    rotation.from_axis_angle(angle, axis, false);
    rotate(rotation);
}

// Turns by the angle, not to it, about the camera's own x axis. Two calls with 10 turn the camera
// by 20 degrees, while get_pitch answers 10.
void Camera::set_pitch(float angle) {
    rotate(angle, data_->orientation * vec4(1, 0, 0, 1));
    data_->last_angles.x = angle;
}

void Camera::set_yaw(float angle) {
    const CameraData& data = *data_;
    // With the fixed axis, yaw keeps the horizon level however far the camera is pitched;
    // otherwise it turns about the camera's own y.
    rotate(angle,
           data.rotate_around_fixed_yaw_axis ? data.fixed_yaw_axis : data.orientation * vec4(0, 1, 0, 1));
    data_->last_angles.y = angle;
}

void Camera::set_roll(float angle) {
    rotate(angle, data_->orientation * vec4(0, 0, 1, 1));
    data_->last_angles.z = angle;
}

float Camera::get_pitch() const {
    return data_->last_angles.x;
}

float Camera::get_yaw() const {
    return data_->last_angles.y;
}

float Camera::get_roll() const {
    return data_->last_angles.z;
}

void Camera::set_rotate_around_fixed_yaw_axis(bool on) {
    data_->rotate_around_fixed_yaw_axis = on;
}

bool Camera::get_rotate_around_fixed_yaw_axis() const {
    return data_->rotate_around_fixed_yaw_axis;
}

void Camera::init_rotate_position_around_point(float pitch, float yaw, int x, int y) {
    CameraData& data = *data_;
    data.orbit_pitch = pitch;
    data.orbit_yaw = yaw;
    data.last_mouse_x = x;
    data.last_mouse_y = y;
}

void Camera::set_pitch_angle_limits(float maximum, float minimum) {
    data_->pitch_max = maximum;
    data_->pitch_min = minimum;
}

void Camera::rotate_position_around_point_by_mouse(const vec4& /*point*/, int x, int y, float speed) {
    CameraData& data = *data_;
    const auto dx = static_cast<float>(x - data.last_mouse_x);
    const auto dy = static_cast<float>(y - data.last_mouse_y);
    // Stored before the limits below can return, so that the next call measures from the latest
    // pointer position in either case.
    data.last_mouse_x = x;
    data.last_mouse_y = y;
    data.orbit_yaw -= dy * speed;
    data.orbit_pitch += dx * speed;
    if (data.orbit_pitch >= data.pitch_max) {
        data.orbit_pitch = data.pitch_max;
        return;
    }
    if (data.pitch_min >= data.orbit_pitch) {
        data.orbit_pitch = data.pitch_min;
        return;
    }
    set_yaw(data.orbit_yaw);
    set_pitch(data.orbit_pitch);
}

bool Camera::update_projection_matrix() {
    return data_->rebuild_projection();
}

const mat4& Camera::get_projection_matrix() const {
    // A const getter may still write through data_ here. Reading the matrices of one camera from
    // several threads therefore needs a lock, or a rebuild beforehand.
    data_->rebuild_projection();
    return data_->projection;
}

const mat4* Camera::get_projection_matrix_ptr() const {
    // The address stays the same while the camera lives, but the matrix behind it is brought up to
    // date only by calls that rebuild it.
    return &get_projection_matrix();
}

const float* Camera::get_projection_matrix_float_ptr() const {
    return get_projection_matrix().m;
}

const mat4& Camera::get_inv_projection_matrix() const {
    CameraData& data = *data_;
    // Must precede the inverse, because the rebuild is what marks it as stale.
    data.rebuild_projection();
    return data.inverse_projection.of(data.projection);
}

bool Camera::update_view_matrix() {
    return data_->rebuild_view();
}

bool Camera::update_view_matrix_v2() {
    return data_->rebuild_view();
}

const mat4& Camera::get_view_matrix() const {
    data_->rebuild_view();
    return data_->view;
}

const mat4* Camera::get_view_matrix_ptr() const {
    return &get_view_matrix();
}

const float* Camera::get_view_matrix_float_ptr() const {
    return get_view_matrix().m;
}

const mat4& Camera::get_inv_view_matrix() const {
    CameraData& data = *data_;
    data.rebuild_view();
    return data.inverse_view.of(data.view);
}

const mat4& Camera::get_view_projection_matrix() const {
    CameraData& data = *data_;
    data.rebuild_projection();
    data.rebuild_view();
    // Both rebuilds come first, since either can raise this flag. The product applies the view
    // first and the projection after it.
    if (data.view_projection_stale) {
        data.view_projection = data.projection * data.view;
        data.view_projection_stale = false;
    }
    return data.view_projection;
}

void Camera::frustum_update(const mat4* projection, const mat4* view) {
    // A null argument means the camera's own matrix, rebuilt if need be. The checks below test
    // against the frustum as of the last call here, so they do not notice a camera that has moved
    // since.
    const mat4* p = projection ? projection : &get_projection_matrix();
    const mat4* v = view ? view : &get_view_matrix();
    data_->frustum.update(p, v);
}

bool Camera::frustum_check_point(float x, float y, float z) const {
    return data_->frustum.check_point(x, y, z);
}

bool Camera::frustum_check_point(const vec3& point) const {
    return data_->frustum.check_point(point);
}

bool Camera::frustum_check_point(const vec4& point) const {
    // Only x, y and z are tested; w is neither read nor divided by.
    return data_->frustum.check_point(point.x, point.y, point.z);
}

bool Camera::frustum_check_sphere(const BoundingVolume& volume) const {
    return data_->frustum.check_sphere(volume);
}

bool Camera::frustum_check_sphere(const vec4& center, float radius) const {
    return data_->frustum.check_sphere(center, radius);
}

bool Camera::frustum_check_aa_box(const BoundingVolume& volume) const {
    return data_->frustum.check_axis_aligned_box(volume);
}

} // namespace omrin
