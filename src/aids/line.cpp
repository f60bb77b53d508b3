/*
 * Thin aids over vertex storage: a line of two vertices, a curve of many and a single point. The
 * line and the curve keep their own copy of the positions beside the vertices, and their setters
 * write both.
 */
#include <omrin/aids/line.h>

#include "aids/allocation.h"

namespace omrin {

Line::Line() : Line(vec3(-1, 0, 0), vec3(1, 0, 0)) {}

Line::Line(const vec3& start, const vec3& end) : start_(start), end_(end) {
    set_type(NODE_TYPE_LINE);
    initialize(2, LINE_RENDER_MODE_LINE_STRIP);
    set_vertex_position(0, start_);
    set_vertex_position(1, end_);
    set_vertex_color(0, vec4(1, 1, 1, 1));
    set_vertex_color(1, vec4(1, 1, 1, 1));
}

Line::~Line() = default;

// Puts vertex 0 at the full position, which undoes an earlier set_start_factor. The end vertex
// stays as it is.
void Line::set_start_position(const vec3& position) {
    start_ = position;
    set_vertex_position(0, start_);
}

void Line::set_start_position(float x, float y, float z) {
    set_start_position(vec3(x, y, z));
}

void Line::set_end_position(const vec3& position) {
    end_ = position;
    set_vertex_position(1, end_);
}

void Line::set_end_position(float x, float y, float z) {
    set_end_position(vec3(x, y, z));
}

void Line::set_start_color(const vec4& color) {
    set_vertex_color(0, color);
}

void Line::set_start_color(float r, float g, float b, float a) {
    set_vertex_color(0, vec4(r, g, b, a));
}

void Line::set_end_color(const vec4& color) {
    set_vertex_color(1, color);
}

void Line::set_end_color(float r, float g, float b, float a) {
    set_vertex_color(1, vec4(r, g, b, a));
}

// Moves the drawn vertex but not start_, so repeated calls don't add up. From x = -1 to 1, a
// factor of 0.25 puts the start at -0.5. The factor isn't clamped.
void Line::set_start_factor(float f) {
    set_vertex_position(0, start_ + (end_ - start_) * f);
}

// Measured back from the end: the same line with 0.25 ends at 0.5, and 0.5 on both sides makes the
// ends meet at 0.
void Line::set_end_factor(float f) {
    set_vertex_position(1, end_ - (end_ - start_) * f);
}

Curve::Curve() {
    set_type(NODE_TYPE_CURVE);
}

Curve::~Curve() {
    free();
}

// The old values go first, so a failed allocation leaves an empty curve with a count of 0. The new
// array is filled in a local and taken over once it is complete.
bool Curve::alloc(size_t count) {
    free();
    std::unique_ptr<vec4[]> values;
    if (!allocate_logged([&] { values = std::make_unique<vec4[]>(count); })) return false;
    for (size_t i = 0; i < count; ++i) values[i] = vec4(0, 0, 0, 1);
    values_ = std::move(values);
    count_ = count;
    return initialize(count, LINE_RENDER_MODE_LINE_STRIP);
}

bool Curve::free() {
    values_.reset();
    count_ = 0;
    return true;
}

// Stores the value and moves the vertex, so what is read back and what is drawn agree.
bool Curve::set_value(size_t i, const vec4& value) {
    if (!values_ || i >= count_) return false;
    values_[i] = value;
    return set_vertex_position(i, value);
}

bool Curve::set_value(size_t i, const vec3& value) {
    return set_value(i, vec4(value.x, value.y, value.z, 1));
}

bool Curve::set_value(size_t i, float x, float y, float z, float w) {
    return set_value(i, vec4(x, y, z, w));
}

// Reads four floats; a null pointer gives false.
bool Curve::set_value(size_t i, const float* xyzw) {
    return xyzw && set_value(i, vec4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]));
}

vec4 Curve::get_value_vec4(size_t i) const {
    return values_ && i < count_ ? values_[i] : vec4(0, 0, 0, 1);
}

vec3 Curve::get_value_vec3(size_t i) const {
    const vec4 value = get_value_vec4(i);
    return values_ && i < count_ ? vec3(value.x, value.y, value.z) : vec3(0, 0, 0);
}

// Writing through this pointer changes the stored value but moves no vertex; set_value() does
// both. It points into the array, so alloc(), free() and cleanup make it invalid.
vec4* Curve::get_value_vec4_ptr(size_t i) {
    return values_ && i < count_ ? &values_[i] : nullptr;
}

float* Curve::get_value_xyzw_ptr(size_t i) {
    vec4* value = get_value_vec4_ptr(i);
    return value ? &value->x : nullptr;
}

size_t Curve::get_num_points() const {
    return count_;
}

bool Curve::_cleanup(Renderer* renderer) {
    free();
    return Polyline::_cleanup(renderer);
}

Point::Point() : Point(vec3(0, 0, 0)) {}

// A vertex pool of one, so every setter below writes vertex 0.
Point::Point(const vec3& position) {
    set_type(NODE_TYPE_POINT);
    init_pool(1, false);
    set_vertex_position(0, position);
    set_vertex_color(0, vec4(1, 1, 1, 1));
}

Point::~Point() = default;

void Point::set_position(const vec3& position) {
    set_vertex_position(0, position);
}

void Point::set_position(float x, float y, float z) {
    set_vertex_position(0, vec3(x, y, z));
}

void Point::set_color(const vec4& color) {
    set_vertex_color(0, color);
}

void Point::set_color(float r, float g, float b, float a) {
    set_vertex_color(0, r, g, b, a);
}

} // namespace omrin
