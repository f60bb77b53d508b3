/// \file
/// A Catmull-Rom spline through keyframes.
#pragma once

#include <omrin/scene/object.h>

#include <cstddef>
#include <memory>

namespace omrin {

struct MiniSplineData;

/// A spline through keyframes (t, x, y, z), added in increasing t, that can be sampled at any t and draws
/// itself as a strip of 1000 samples taken at t = 0 to 0.999. The samples are written straight into the
/// GPU buffer of a private polyline whenever a key changed; its vertices are otherwise black, so the
/// program bound decides the colour. The polyline is not a child: it draws at the world origin, whatever
/// the spline's transform.
///
/// Sampled before the first key it gives the first key, past the last the last; with no key, zeros. Release
/// it through `Node::release` with the renderer, so that the polyline's buffer is freed.
class OMRIN_API MiniSpline : public Object {
public:
    MiniSpline();
    ~MiniSpline() override;

    /// Returns the new key's index.
    size_t add_keyframe(float t, float x, float y, float z);
    /// False for an index past the last key.
    bool set_keyframe(size_t i, float t, float x, float y, float z);
    size_t get_num_keyframes() const;

    /// Writes x, y and z at `t` into out[0] to out[2]; nothing for a null `out`.
    void get_value(float t, float* out);

    /// Samples again when a key changed, draws the strip, then the spline's own extras and its children.
    /// Nothing while its render state is off.
    void render(Renderer* renderer, Node* node = nullptr) override;

protected:
    /// Forgets the keys and frees the polyline; the next draw makes a new one.
    bool _cleanup(Renderer* renderer) override;

private:
    void eval_spline(const float* keys, int num_keys, int dim, float t, float* out) const;

    std::unique_ptr<MiniSplineData> data_;
};

} // namespace omrin
