/// \file
/// A row of LEDs whose colours are set one by one, for level meters and the like.
#pragma once

#include <omrin/core/vector.h>
#include <omrin/scene/object.h>

#include <memory>

namespace omrin {

class MeshPlane;
class VertexPool;
struct QuenLedBarData;

/// A row of LEDs, drawn as points along a segment, as a strip of a plane, or both.
///
/// Each `initialize` overload gives the bar one look, and calling both gives it both. The looks are a
/// `VertexPool` and a `MeshPlane`, which the bar makes on first use and keeps as children, holding a
/// reference of its own on each: they are drawn by the bar alone, once, and only while it has LEDs. LEDs
/// start white. Neither look binds a material or a program: the bar draws with the program that is current.
class OMRIN_API QuenLedBar : public Object {
public:
    QuenLedBar();
    ~QuenLedBar() override;

    /// The point look: `n` points, LED i at start + (end - start) * i / n, so that the last one sits a step
    /// short of `end`. Their normals are (0, 1, 0, 0). Returns true, also for 0 LEDs, which draw nothing.
    bool initialize(const vec3& start, const vec3& end, size_t n);

    /// The strip look: a plane in the bar's XZ plane, centred on its origin, |end - start| wide along X and
    /// `height` deep along Z, whatever the direction from start to end, in `n` columns of cells. LED i
    /// colours the edge between cells i and i + 1, so the first edge stays white. Returns true.
    bool initialize(const vec3& start, const vec3& end, size_t n, float height);

    size_t get_num_leds() const;

    /// Does nothing for an index not below the count.
    void set_led_color(size_t i, float r, float g, float b, float a);
    void set_led_color(size_t i, const vec4& color);

    /// The LED count; children are not counted.
    size_t get_num_vertices(Node* node = nullptr) const override;

    /// The point of LED i, or else vertex i of the plane; null out of range. See VertexPool::get_vertex on
    /// writing through it.
    Vertex* get_vertex(size_t index) override;

    /// The point of LED i, with vertex i of the plane over it when there is a plane.
    Vertex get_vertex_v2(size_t index) const override;

    void set_opengl_2_3_rendering_states(bool gl2, Node* node = nullptr) override;

    /// Draws the bar, then the children other than its two looks.
    void render(Renderer* renderer, Node* node = nullptr) override;

protected:
    bool _cleanup(Renderer* renderer) override;
    void _render(Renderer* renderer) override;

private:
    bool _vp_update_leds_positions();
    bool _plane_set_led_color(size_t i, float r, float g, float b, float a);
    bool _plane_set_led_normal(size_t i, float x, float y, float z);

    std::unique_ptr<QuenLedBarData> data_;
};

} // namespace omrin
