// The LED bar: points along a segment, or the columns of a plane strip, in colours set one by one.
#include <omrin/aids/led_bar.h>

#include "aids/helper_children.h"

#include <omrin/scene/geometry/flat_shapes.h>
#include <omrin/scene/geometry/vertex_pool.h>

#include <climits>
#include <cmath>
#include <utility>

namespace omrin {

// What the bar shows: `pool` holds one point per LED, `plane` one column per LED. Each stays null
// until the matching initialize() makes it, and both are sized by the same `count`.
struct QuenLedBarData {
    VertexPool* pool = nullptr;
    MeshPlane* plane = nullptr;
    u64 count = 0;
    vec3 start{-4, 0, 0};
    vec3 end{4, 0, 0};
    bool positions_stale = true;
};

namespace {

// The bar holds a reference of its own beside the child's, so that a release of the bar, which lets go of
// the children first, leaves the looks alive until the bar's cleanup is done with them.
template <typename Look>
Look* adopt(QuenLedBar& bar, Look* look) {
    bar.add_child(look);
    look->add_ref();
    return look;
}

// Undoes adopt(): the child's reference goes first, while the bar's own still keeps the look alive
// for the call, then the bar's. The pointer is cleared beforehand, so a second call does nothing.
template <typename Look>
void let_go(QuenLedBar& bar, Look*& look, Renderer* renderer) {
    if (Look* held = std::exchange(look, nullptr)) {
        bar.remove_child(held);
        held->release(renderer);
    }
}

} // namespace

QuenLedBar::QuenLedBar() : data_(std::make_unique<QuenLedBarData>()) {
    set_type(NODE_TYPE_QUEN_LED_BAR);
}

// After a _cleanup both pointers are null and nothing happens here. Otherwise the looks are
// released without a renderer.
QuenLedBar::~QuenLedBar() {
    let_go(*this, data_->pool, nullptr);
    let_go(*this, data_->plane, nullptr);
}

// Lays the LEDs out as points. A second call keeps the pool object and sizes it again, so colours
// set earlier go back to white.
bool QuenLedBar::initialize(const vec3& start, const vec3& end, size_t n) {
    QuenLedBarData& d = *data_;
    d.start = start;
    d.end = end;
    d.count = n;
    d.positions_stale = true;
    if (!d.pool) d.pool = adopt(*this, new VertexPool);
    d.pool->init_pool(n, false);
    // Needs d.count and the pool's new size, so it comes after both.
    _vp_update_leds_positions();
    for (size_t i = 0; i < n; ++i) {
        d.pool->set_vertex_color(i, 1, 1, 1, 1);
        d.pool->set_vertex_normal(i, 0, 1, 0, 0);
    }
    return true;
}

// Lays the LEDs out as a strip of n columns and one row. Of the two ends, the distance between
// them is what the build uses: (-4, 0, 0) and (4, 0, 0) give a width of 8.
bool QuenLedBar::initialize(const vec3& start, const vec3& end, size_t n, float height) {
    QuenLedBarData& d = *data_;
    d.start = start;
    d.end = end;
    d.count = n;
    d.positions_stale = true;
    if (!d.plane) {
        auto* plane = new MeshPlane;
        // Has to be set before build(), which allocates the vertices.
        plane->get_vertex_alloc_params().separate_arrays = false;
        d.plane = adopt(*this, plane);
    }
    const float width =
        std::sqrt((end.x - start.x) * (end.x - start.x) + (end.y - start.y) * (end.y - start.y) +
                  (end.z - start.z) * (end.z - start.z));
    // A count no int holds could not be built anyway; the plane then stays empty.
    d.plane->set_build_params(width, height, n < size_t(INT_MAX) ? int(n) : INT_MAX, 1);
    d.plane->build(nullptr);
    // The colours and normals live in the vertices that build() has just made, so they can't be
    // set earlier.
    for (size_t i = 0; i < n; ++i) {
        _plane_set_led_color(i, 1, 1, 1, 1);
        _plane_set_led_normal(i, 0, 1, 0);
    }
    return true;
}

size_t QuenLedBar::get_num_leds() const {
    return size_t(data_->count);
}

size_t QuenLedBar::get_num_vertices(Node* /*node*/) const {
    return size_t(data_->count);
}

// An index past the end is ignored. Whichever looks exist take the colour; the plane's setter does
// its own null check.
void QuenLedBar::set_led_color(size_t i, float r, float g, float b, float a) {
    if (i >= data_->count) return;
    if (data_->pool) data_->pool->set_vertex_color(i, r, g, b, a);
    _plane_set_led_color(i, r, g, b, a);
}

void QuenLedBar::set_led_color(size_t i, const vec4& color) {
    set_led_color(i, color.x, color.y, color.z, color.w);
}

Vertex* QuenLedBar::get_vertex(size_t index) {
    if (index >= data_->count) return nullptr;
    if (data_->pool) return data_->pool->get_vertex(index);
    return data_->plane ? data_->plane->get_vertex(index) : nullptr;
}

// Returns a copy, and a default-constructed record when the index is out of range or there is no
// look.
Vertex QuenLedBar::get_vertex_v2(size_t index) const {
    Vertex vertex;
    if (index >= data_->count) return vertex;
    if (data_->pool) vertex = data_->pool->get_vertex_v2(index);
    if (data_->plane) vertex = data_->plane->get_vertex_v2(index);
    return vertex;
}

void QuenLedBar::set_opengl_2_3_rendering_states(bool gl2, Node* node) {
    if (data_->pool) data_->pool->set_opengl_2_3_rendering_states(gl2);
    if (data_->plane) data_->plane->set_opengl_2_3_rendering_states(gl2);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

// A hidden bar skips its other children too, not just the looks.
void QuenLedBar::render(Renderer* renderer, Node* node) {
    if (!get_render_state()) return;
    _render(renderer);
    // The looks were drawn by _render, when there was something to draw.
    render_children_but(*this, node, renderer, {data_->pool, data_->plane});
}

// The looks go while the renderer is at hand and before the base class cleans up. The count stays,
// but with both pointers null the colour setters change nothing until the next initialize().
bool QuenLedBar::_cleanup(Renderer* renderer) {
    let_go(*this, data_->pool, renderer);
    let_go(*this, data_->plane, renderer);
    return Object::_cleanup(renderer);
}

void QuenLedBar::_render(Renderer* renderer) {
    if (!renderer || data_->count == 0) return;
    if (data_->pool) data_->pool->render(renderer);
    if (data_->plane) data_->plane->render(renderer);
}

// Returns false for an empty bar, and true without doing anything when there are no points to
// place.
bool QuenLedBar::_vp_update_leds_positions() {
    QuenLedBarData& d = *data_;
    if (d.count == 0) return false;
    if (!d.pool) return true;
    const float n = float(d.count);
    for (size_t i = 0; i < d.count; ++i) {
        // Divides by the count, so the spacing is length / n: four LEDs from x = -4 to 4 sit at
        // -4, -2, 0 and 2.
        const float t = float(i) / n;
        d.pool->set_vertex_position(i, d.start.x + (d.end.x - d.start.x) * t,
                                    d.start.y + (d.end.y - d.start.y) * t,
                                    d.start.z + (d.end.z - d.start.z) * t, 1);
    }
    d.positions_stale = false;
    return true;
}

// The grid has count + 1 vertices to a row and two rows, so a column's far edge is vertex i + 1 in
// the first row and count + 1 further on in the second. With 4 LEDs, LED 0 colours vertices 1 and
// 6, and LED 3 colours 4 and 9, the last of ten.
bool QuenLedBar::_plane_set_led_color(size_t i, float r, float g, float b, float a) {
    const QuenLedBarData& d = *data_;
    if (!d.plane || i >= d.count) return false;
    d.plane->set_vertex_color(i + 1, vec4(r, g, b, a));
    d.plane->set_vertex_color(size_t(d.count) + i + 2, vec4(r, g, b, a));
    return true;
}

// Writes the same two vertices as _plane_set_led_color; the index arithmetic has to stay alike in
// both.
bool QuenLedBar::_plane_set_led_normal(size_t i, float x, float y, float z) {
    const QuenLedBarData& d = *data_;
    if (!d.plane || i >= d.count) return false;
    d.plane->set_vertex_normal(i + 1, vec4(x, y, z, 0));
    d.plane->set_vertex_normal(size_t(d.count) + i + 2, vec4(x, y, z, 0));
    return true;
}

} // namespace omrin
