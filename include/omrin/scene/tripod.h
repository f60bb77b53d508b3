/// \file
/// The local transform of an object: position, orientation and scale, made into a matrix on demand.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/matrix.h>
#include <omrin/core/quat.h>
#include <omrin/core/vector.h>

namespace omrin {

/// How translation (T), rotation (R) and scale (S) are multiplied. The rightmost factor acts first.
enum TRANSFORM_ORDER : int {
    TRANSFORM_ORDER_TRS = 0, ///< Scale, turn, then move. The default.
    TRANSFORM_ORDER_RTS = 1, ///< Scale, move, then turn.
    TRANSFORM_ORDER_TSR = 2, ///< Turn, scale, then move.
    TRANSFORM_ORDER_RST = 3, ///< Move, scale, then turn.
};

/// A position, an orientation and a scale. Their matrix is rebuilt only when asked for after a change.
///
/// A value type: its fields lie inside the object that it places, where each frame reads them.
class OMRIN_API Tripod {
public:
    Tripod();
    Tripod(const Tripod& other);
    Tripod& operator=(const Tripod& other);
    virtual ~Tripod();

    /// \name Position
    /// All four components are stored; the matrix uses x, y and z.
    ///@{
    void set_position(float x, float y, float z, float w = 1);
    void set_position(const vec4& position);
    const vec4& get_position() const;
    const float* get_position_ptr() const;
    const vec4* get_position_vec4_ptr() const;
    ///@}

    /// \name Orientation
    ///@{
    void set_orientation(const quat& orientation);
    const quat& get_orientation() const;

    /// Degrees about X, Y and Z. Roll acts first, then yaw, then pitch.
    void set_orientation_euler_angles(float pitch, float yaw, float roll);

    /// (pitch, yaw, roll, 1) as last given: a quaternion set since then does not show here.
    const vec4& get_orientation_euler_angles() const;

    /// The three unit axes, turned by the orientation. A null pointer skips its axis.
    void get_orientation_vectors(vec4* x, vec4* y, vec4* z) const;
    ///@}

    /// \name Scale
    ///@{
    void set_scale(float x, float y, float z);
    void set_scale(const vec4& scale);
    const vec4& get_scale() const;
    const float* get_scale_ptr() const;
    const vec4* get_scale_vec4_ptr() const;
    ///@}

    /// \name Order of the factors
    /// A new order shows only after the next change of position, orientation or scale.
    /// While the order is none of the four named values, the matrix stays as it is.
    ///@{
    void set_transform_order(TRANSFORM_ORDER order);
    TRANSFORM_ORDER get_transform_order() const;
    ///@}

    /// \name Matrix
    /// A matrix that is set stays in force until the next change of position, orientation or scale.
    ///@{
    void set_transform(const mat4& transform);

    /// Sixteen floats, column by column. Null is ignored.
    void set_transform(const float* transform);

    /// Also stores what the next rebuild starts from: this position, this orientation and a scale of 1.
    void set_transform_v2(const mat4& transform, const vec4& position, const quat& orientation);

    const mat4& get_transform() const;
    const float* get_transform_ptr() const;
    const mat4* get_transform_mat4_ptr() const;
    ///@}

private:
    void update_orientation() const;
    void update_transform() const;

    TRANSFORM_ORDER order_ = TRANSFORM_ORDER_TRS;
    mutable bool transform_dirty_ = true;
    mutable bool euler_dirty_ = false;
    mutable mat4 transform_;
    vec4 position_;
    mutable quat orientation_;
    vec4 scale_{1, 1, 1, 1};
    vec4 euler_angles_;
};

} // namespace omrin
