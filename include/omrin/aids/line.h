/// \file
/// The simplest aids: a segment, a curve through values, and one point.
#pragma once

#include <omrin/scene/geometry/polyline.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include <cstddef>
#include <memory>

namespace omrin {

/// A segment drawn as a two-vertex strip, white at both ends until coloured. The colours live only in the
/// vertices; the stored ends are what the factors measure from.
class OMRIN_API Line : public Polyline {
public:
    /// From (-1, 0, 0) to (1, 0, 0).
    Line();
    Line(const vec3& start, const vec3& end);
    ~Line() override;

    /// Stores the end and moves its vertex there, cancelling a factor.
    void set_start_position(const vec3& position);
    void set_start_position(float x, float y, float z);
    void set_end_position(const vec3& position);
    void set_end_position(float x, float y, float z);
    const vec3& get_start_position() const { return start_; }
    const vec3& get_end_position() const { return end_; }

    void set_start_color(const vec4& color);
    void set_start_color(float r, float g, float b, float a);
    void set_end_color(const vec4& color);
    void set_end_color(float r, float g, float b, float a);

    /// Moves the start vertex a fraction `f` of the way to the end: 0 is the start, 1 the end.
    void set_start_factor(float f);
    /// Moves the end vertex a fraction `f` of the way back to the start.
    void set_end_factor(float f);

private:
    vec3 start_{-1, 0, 0};
    vec3 end_{1, 0, 0};
};

/// A strip whose vertex i is at value i. Sized by `alloc`; until then it has no values and draws nothing.
class OMRIN_API Curve : public Polyline {
public:
    Curve();
    ~Curve() override;

    /// Replaces the values by `count` at (0, 0, 0, 1), and the vertices likewise. False, logged, and with no
    /// values left, when memory runs out.
    bool alloc(size_t count);
    /// Frees the values; the vertices stay. Always true.
    bool free();

    /// Value i and vertex i. False without values or for `i` past the last; the pointer form for null.
    bool set_value(size_t i, const vec4& value);
    bool set_value(size_t i, const vec3& value); ///< w = 1.
    bool set_value(size_t i, float x, float y, float z, float w);
    bool set_value(size_t i, const float* xyzw);

    /// (0, 0, 0, 1), or (0, 0, 0), for an index without a value.
    vec4 get_value_vec4(size_t i) const;
    vec3 get_value_vec3(size_t i) const;
    /// Null for an index without a value.
    vec4* get_value_vec4_ptr(size_t i);
    float* get_value_xyzw_ptr(size_t i);
    size_t get_num_points() const;

protected:
    /// Frees the values too.
    bool _cleanup(Renderer* renderer) override;

private:
    std::unique_ptr<vec4[]> values_;
    size_t count_ = 0;
};

/// One point sprite, white until coloured.
class OMRIN_API Point : public VertexPool {
public:
    Point(); ///< At the origin.
    explicit Point(const vec3& position);
    ~Point() override;

    void set_position(const vec3& position);
    void set_position(float x, float y, float z);
    void set_color(const vec4& color);
    void set_color(float r, float g, float b, float a);
};

} // namespace omrin
