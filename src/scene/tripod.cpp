#include <omrin/scene/tripod.h>

#include "core/hot_path.h"

#include <emmintrin.h>

namespace omrin {
namespace {

quat rotation_about(const vec4& axis, float degrees) {
    quat rotation;
    rotation.from_axis_angle(degrees, axis, false);
    return rotation;
}

// Every moving object comes through here each frame, so the three factors are combined in place, in the
// tripod's own matrix, instead of being multiplied as full matrices.
OMRIN_HOT void compose(mat4& result, TRANSFORM_ORDER order, const vec4& position, const quat& orientation,
                       const vec4& scale) {
    // Many objects are neither turned nor scaled: the identity already holds what those factors would give.
    // Each test is one comparison of four floats, with `!=`'s meaning (NaN turns and scales); the w of the
    // scale takes no part.
    const bool turned =
        _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&orientation.x), _mm_setr_ps(0, 0, 0, 1))) != 0xF;
    const bool scaled =
        (_mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(scale.ptr()), _mm_set1_ps(1))) & 0x7) != 0x7;
    result = mat4();
    // A box that is only moved, with the move acting last: the position as it stands.
    if (!turned && !scaled && (order == TRANSFORM_ORDER_TRS || order == TRANSFORM_ORDER_TSR)) {
        result.set_translate(position.x, position.y, position.z);
        return;
    }
    if (turned) result.from_quat(orientation);

    vec4 translation = position.get_vec3();
    if (order == TRANSFORM_ORDER_RTS) translation = result * translation;

    // Scaling before the turn scales the columns of the rotation; after it, the rows. Spelt out per axis,
    // so that the compiler needs no index and no branch inside the loop.
    if (scaled && order != TRANSFORM_ORDER_TSR) {
        for (size_t row = 0; row < 3; ++row) {
            result.m[row] *= scale.x;
            result.m[4 + row] *= scale.y;
            result.m[8 + row] *= scale.z;
        }
    } else if (scaled) {
        for (size_t column = 0; column < 3; ++column) {
            result.m[4 * column] *= scale.x;
            result.m[4 * column + 1] *= scale.y;
            result.m[4 * column + 2] *= scale.z;
        }
    }

    if (order == TRANSFORM_ORDER_RST) translation = result * translation;
    result.set_translate(translation.x, translation.y, translation.z);
}

} // namespace

Tripod::Tripod() = default;
Tripod::Tripod(const Tripod& other) = default;
Tripod& Tripod::operator=(const Tripod& other) = default;
Tripod::~Tripod() = default;

void Tripod::set_position(float x, float y, float z, float w) {
    set_position(vec4(x, y, z, w));
}

void Tripod::set_position(const vec4& position) {
    position_ = position;
    transform_dirty_ = true;
}

const vec4& Tripod::get_position() const {
    return position_;
}
const float* Tripod::get_position_ptr() const {
    return position_.ptr();
}
const vec4* Tripod::get_position_vec4_ptr() const {
    return &position_;
}

void Tripod::set_orientation(const quat& orientation) {
    orientation_ = orientation;
    euler_dirty_ = false;
    transform_dirty_ = true;
}

const quat& Tripod::get_orientation() const {
    if (euler_dirty_) update_orientation();
    return orientation_;
}

void Tripod::set_orientation_euler_angles(float pitch, float yaw, float roll) {
    euler_angles_.set(pitch, yaw, roll, 1);
    euler_dirty_ = true;
    transform_dirty_ = true;
}

const vec4& Tripod::get_orientation_euler_angles() const {
    return euler_angles_;
}

void Tripod::get_orientation_vectors(vec4* x, vec4* y, vec4* z) const {
    const quat& orientation = get_orientation();
    if (x) *x = orientation * vec4::UNIT_X_AXIS;
    if (y) *y = orientation * vec4::UNIT_Y_AXIS;
    if (z) *z = orientation * vec4::UNIT_Z_AXIS;
}

void Tripod::set_scale(float x, float y, float z) {
    set_scale(vec4(x, y, z, 1));
}

void Tripod::set_scale(const vec4& scale) {
    scale_ = scale;
    transform_dirty_ = true;
}

const vec4& Tripod::get_scale() const {
    return scale_;
}
const float* Tripod::get_scale_ptr() const {
    return scale_.ptr();
}
const vec4* Tripod::get_scale_vec4_ptr() const {
    return &scale_;
}

void Tripod::set_transform_order(TRANSFORM_ORDER order) {
    order_ = order;
}
TRANSFORM_ORDER Tripod::get_transform_order() const {
    return order_;
}

void Tripod::set_transform(const mat4& transform) {
    transform_ = transform;
    transform_dirty_ = false;
}

void Tripod::set_transform(const float* transform) {
    if (transform) set_transform(mat4(transform));
}

void Tripod::set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation) {
    set_position(position);
    set_orientation(orientation);
    set_scale(vec4::ONE);
    set_transform(transform);
}

OMRIN_HOT const mat4& Tripod::get_transform() const {
    if (transform_dirty_) update_transform();
    return transform_;
}

const float* Tripod::get_transform_ptr() const {
    return get_transform().ptr();
}
const mat4* Tripod::get_transform_mat4_ptr() const {
    return &get_transform();
}

void Tripod::update_orientation() const {
    orientation_ = rotation_about(vec4::UNIT_X_AXIS, euler_angles_.x) *
                   rotation_about(vec4::UNIT_Y_AXIS, euler_angles_.y) *
                   rotation_about(vec4::UNIT_Z_AXIS, euler_angles_.z);
    euler_dirty_ = false;
}

void Tripod::update_transform() const {
    if (order_ >= TRANSFORM_ORDER_TRS && order_ <= TRANSFORM_ORDER_RST)
        compose(transform_, order_, position_, get_orientation(), scale_);
    transform_dirty_ = false;
}

} // namespace omrin
