/// \file
/// A 2D graph of curves and two axes.
#pragma once

#include <omrin/scene/object.h>

#include <cstddef>
#include <memory>

namespace omrin {

class Curve;
class Line;
struct Graph2dAxis;
struct Graph2dData;

/// Curves and two axes in the XY plane of the graph's transform, in units meant to be pixels. Points are
/// placed one by one (`set_curve_value`) or fed as scalars that scroll through a fixed number of points
/// (`add_curve_scalar`, then `sync_curve_scalars`).
///
/// With centring on (the default), every position written is moved by minus half the viewport, so that (0,
/// 0) lands at the viewport's lower-left corner under a projection centred on it. The X axis runs from
/// (0, 0) to (100, 0) and the Y axis to (0, 100) until set, both white.
///
/// Release it through `Node::release` with the renderer, which frees the curves. Its materials are not
/// released with it.
class OMRIN_API Graph2d : public Object {
public:
    Graph2d();
    ~Graph2d() override;

    /// \name Curves
    /// Curves are numbered in the order they were made.
    ///@{
    /// A curve of `num_points` points at (0, 0, 0, 1), all shown. Null, logged, when memory runs out.
    Curve* create_curve(size_t num_points);
    /// False for a curve not in the graph.
    bool kill_curve(Renderer* renderer, Curve* curve);
    bool kill_all_curves(Renderer* renderer); ///< Always true.
    size_t get_num_curves() const;
    Curve* get_curve(size_t i) const; ///< Null out of range.

    /// Places a point, moved when centring is on. False for a curve or point out of range.
    bool set_curve_value(size_t curve, size_t point, const vec4& value);
    bool set_curve_value(size_t curve, size_t point, float x, float y, float z, float w);
    bool set_curve_color(size_t curve, float r, float g, float b, float a);

    /// Appends a sample, y = `s`. 1, or 0 for a curve out of range.
    size_t add_curve_scalar(size_t curve, float s);
    /// Lays the newest samples on the curve, evenly along the X axis as set, oldest first, and shows only as
    /// many points as there are samples. 1, or 0 for a curve out of range or without samples.
    size_t sync_curve_scalars(size_t curve);
    /// How many samples were too old to show at the last sync.
    size_t curve_get_diff_points(size_t curve) const;

    bool draw_curve(Renderer* renderer, size_t curve); ///< False out of range.
    bool draw_all_curves(Renderer* renderer);          ///< Always true.
    ///@}

    /// \name Axes and viewport
    ///@{
    void set_x_axis_positions(const vec4& start, const vec4& end);
    void set_y_axis_positions(const vec4& start, const vec4& end);
    void set_x_axis_color(const vec4& start, const vec4& end);
    void set_y_axis_color(const vec4& start, const vec4& end);
    void draw_axis(Renderer* renderer);

    /// With centring on, lays every curve and axis again for the new size (scalar-fed curves show their
    /// placed values until the next sync).
    void set_viewport(int x, int y, int w, int h);
    void enable_viewport(bool state);
    bool is_viewport_enabled() const;
    ///@}

protected:
    /// Frees the curves and the axis line's buffers; the materials stay.
    bool _cleanup(Renderer* renderer) override;
    /// The axes, then the curves.
    void _render(Renderer* renderer) override;

private:
    vec4 shifted(const vec4& position) const;
    size_t add_curve_position(size_t curve, const vec4& position);
    void lay_axis(Graph2dAxis& axis, const vec4& start, const vec4& end) const;

    std::unique_ptr<Graph2dData> data_;
};

} // namespace omrin
