/*
 * Plots curves and two axes, and can shift them by half the viewport so that positions measured
 * from a corner end up relative to the centre. A curve gets its points in two ways:
 * set_curve_value writes a single point at once, while add_curve_position and add_curve_scalar
 * only collect samples, which sync_curve_scalars later spreads along the x axis. Each record owns
 * its curve and is addressed by index; an index out of range yields false, zero or null. Rendering
 * draws the axes first and then the curves, under the graph's absolute transform.
 */
#include <omrin/aids/graph_2d.h>

#include "aids/allocation.h"

#include <omrin/aids/line.h>
#include <omrin/scene/viewport.h>

#include <algorithm>
#include <vector>

namespace omrin {

/// One curve of a graph, with what was set and what was fed.
struct Graph2dCurve {
    size_t hidden = 0; ///< Samples older than the points can show.
    size_t shown = 0;  ///< Points drawn.
    std::unique_ptr<Curve> curve;
    std::vector<vec4> values; ///< As set, before centring.
    std::vector<vec4> scalars;

    // All points count as shown from the start, so a curve filled through set_curve_value is drawn
    // whole without any sync.
    bool alloc(size_t num_points) {
        curve = std::make_unique<Curve>();
        values.assign(num_points, vec4(0, 0, 0, 1));
        shown = num_points;
        hidden = 0;
        return curve->alloc(num_points);
    }

    /// The curve's whole clean-up: its buffers, and the materials that the host may have given it.
    void release(Renderer* renderer) {
        if (curve) curve->cleanup(renderer);
        // Dropping the pointer makes a second release do nothing.
        curve.reset();
    }
};

// Keeps each end twice: as set by the caller and as drawn after centring. A new viewport can then
// shift the original positions again instead of adding one shift to another.
struct Graph2dAxis {
    vec4 start_drawn, end_drawn;
    vec4 start_color{1, 1, 1, 1}, end_color{1, 1, 1, 1};
    vec4 start_set{0, 0, 0, 1}, end_set{0, 0, 0, 1};
};

struct Graph2dData {
    std::vector<std::unique_ptr<Graph2dCurve>> curves;
    std::unique_ptr<Line> axis_line = std::make_unique<Line>();
    Viewport viewport;
    bool centring = true;
    Graph2dAxis x_axis{{0, 0, 0, 1}, {100, 0, 0, 1}};
    Graph2dAxis y_axis{{0, 0, 0, 1}, {0, 100, 0, 1}};

    Graph2dCurve* find(size_t i) const { return i < curves.size() ? curves[i].get() : nullptr; }
};

Graph2d::Graph2d() : data_(std::make_unique<Graph2dData>()) {
    set_type(NODE_TYPE_GRAPH_2D);
}

// There is no renderer to hand here, so the curves are cleaned up with a null one; _cleanup()
// passes on the one it receives.
Graph2d::~Graph2d() {
    kill_all_curves(nullptr);
}

// With a viewport of 800 by 600, (0, 0) becomes (-400, -300) and (400, 300) becomes (0, 0). Only x
// and y move.
vec4 Graph2d::shifted(const vec4& position) const {
    if (!data_->centring) return position;
    // Whole pixels: an odd size moves by the smaller half.
    const int half_width = data_->viewport.width / 2, half_height = data_->viewport.height / 2;
    return vec4(position.x - float(half_width), position.y - float(half_height), position.z, position.w);
}

// The graph keeps ownership of the curve it returns. The pointer is good until the curve is killed
// or the graph is cleaned up or destroyed.
Curve* Graph2d::create_curve(size_t num_points) {
    Curve* made = nullptr;
    const bool allocated = allocate_logged([&] {
        auto record = std::make_unique<Graph2dCurve>();
        // A failed allocation leaves made null, and the record is freed on leaving the lambda.
        if (!record->alloc(num_points)) return;
        made = record->curve.get();
        data_->curves.push_back(std::move(record));
    });
    // If push_back fails, made already points into a record that has been freed, so it is returned
    // only on success.
    return allocated ? made : nullptr;
}

bool Graph2d::kill_curve(Renderer* renderer, Curve* curve) {
    auto& curves = data_->curves;
    const auto entry = std::find_if(curves.begin(), curves.end(), [curve](const auto& record) {
        // The null test keeps a null argument from matching a record whose curve has been
        // released.
        return curve && record->curve.get() == curve;
    });
    if (entry == curves.end()) return false;
    (*entry)->release(renderer);
    // Erasing moves later curves down by one index, so indices held by the caller change, while
    // pointers to the other curves stay good.
    curves.erase(entry);
    return true;
}

bool Graph2d::kill_all_curves(Renderer* renderer) {
    for (auto& record : data_->curves) record->release(renderer);
    data_->curves.clear();
    return true;
}

size_t Graph2d::get_num_curves() const {
    return data_->curves.size();
}

Curve* Graph2d::get_curve(size_t i) const {
    const Graph2dCurve* record = data_->find(i);
    return record ? record->curve.get() : nullptr;
}

bool Graph2d::set_curve_value(size_t curve, size_t point, const vec4& value) {
    Graph2dCurve* record = data_->find(curve);
    if (!record || point >= record->values.size()) return false;
    // The value is stored unshifted, which lets set_viewport() centre it afresh for a new size.
    record->values[point] = value;
    record->curve->set_value(point, shifted(value));
    return true;
}

bool Graph2d::set_curve_value(size_t curve, size_t point, float x, float y, float z, float w) {
    return set_curve_value(curve, point, vec4(x, y, z, w));
}

bool Graph2d::set_curve_color(size_t curve, float r, float g, float b, float a) {
    Graph2dCurve* record = data_->find(curve);
    if (!record) return false;
    record->curve->set_vertices_color(r, g, b, a);
    return true;
}

// Only collects the sample; nothing changes on screen until sync_curve_scalars(). Returns 1 when
// stored, and 0 for a bad index or when memory runs out.
size_t Graph2d::add_curve_position(size_t curve, const vec4& position) {
    Graph2dCurve* record = data_->find(curve);
    if (!record) return 0;
    return allocate_logged([&] { record->scalars.push_back(position); }) ? 1 : 0;
}

size_t Graph2d::add_curve_scalar(size_t curve, float s) {
    return add_curve_position(curve, vec4(0, s, 0, 1));
}

// Shows the newest samples, as many as the curve has points. With 5 points and 7 samples, 2 are
// hidden and samples 2 to 6 are drawn; with 3 samples, only 3 points are. The collected samples
// stay in place, so each sync works from the full list.
size_t Graph2d::sync_curve_scalars(size_t curve) {
    Graph2dCurve* record = data_->find(curve);
    if (!record || record->scalars.empty()) return 0;
    const size_t points = record->curve->get_num_points();
    const size_t samples = record->scalars.size();
    const vec4& start = data_->x_axis.start_set;
    // A curve of no points shows nothing, and divides by nothing.
    const float step = points > 0 ? (data_->x_axis.end_set.x - start.x) / float(points) : 0;
    record->shown = std::min(samples, points);
    record->hidden = samples > points ? samples - points : 0;
    float x = start.x;
    for (size_t k = 0; k < record->shown; ++k, x += step) {
        const vec4& s = record->scalars[record->hidden + k];
        // The sample's own x is replaced by its place along the axis, and its y is measured from
        // the start of the x axis.
        record->curve->set_value(k, shifted(vec4(x, s.y + start.y, s.z, s.w)));
    }
    return 1;
}

size_t Graph2d::curve_get_diff_points(size_t curve) const {
    const Graph2dCurve* record = data_->find(curve);
    return record ? record->hidden : 0;
}

bool Graph2d::draw_curve(Renderer* renderer, size_t curve) {
    Graph2dCurve* record = data_->find(curve);
    if (!record || !record->curve) return false;
    record->curve->render(renderer, nullptr);
    return true;
}

bool Graph2d::draw_all_curves(Renderer* renderer) {
    for (auto& record : data_->curves) {
        // Points beyond the fed samples still hold older values, so drawing stops at the shown
        // count. It is capped first because it is converted from size_t to int.
        record->curve->set_vertex_end_offset(int(std::min<size_t>(record->shown, INT32_MAX)));
        record->curve->set_transform(get_absolute_transform());
        record->curve->render(renderer, nullptr);
    }
    return true;
}

void Graph2d::set_x_axis_positions(const vec4& start, const vec4& end) {
    lay_axis(data_->x_axis, start, end);
}

void Graph2d::set_y_axis_positions(const vec4& start, const vec4& end) {
    lay_axis(data_->y_axis, start, end);
}

// Uses the centring state and viewport of the moment; set_viewport() calls it again with the
// stored ends when the size changes.
void Graph2d::lay_axis(Graph2dAxis& axis, const vec4& start, const vec4& end) const {
    axis.start_set = start;
    axis.end_set = end;
    axis.start_drawn = shifted(start);
    axis.end_drawn = shifted(end);
}

void Graph2d::set_x_axis_color(const vec4& start, const vec4& end) {
    data_->x_axis.start_color = start;
    data_->x_axis.end_color = end;
}

void Graph2d::set_y_axis_color(const vec4& start, const vec4& end) {
    data_->y_axis.start_color = start;
    data_->y_axis.end_color = end;
}

void Graph2d::draw_axis(Renderer* renderer) {
    // A single line object serves both axes, so each is rendered before the next one overwrites
    // its ends and colours.
    Line& line = *data_->axis_line;
    line.set_transform(get_absolute_transform());
    for (const Graph2dAxis* axis : {&data_->x_axis, &data_->y_axis}) {
        line.set_start_position(axis->start_drawn.x, axis->start_drawn.y, axis->start_drawn.z);
        line.set_end_position(axis->end_drawn.x, axis->end_drawn.y, axis->end_drawn.z);
        line.set_start_color(axis->start_color);
        line.set_end_color(axis->end_color);
        line.render(renderer, nullptr);
    }
}

void Graph2d::set_viewport(int x, int y, int w, int h) {
    data_->viewport.set(x, y, w, h);
    // Without centring no position depends on the viewport, so it is enough to store it.
    if (!data_->centring) return;
    for (auto& record : data_->curves) {
        const size_t points = std::min(record->curve->get_num_points(), record->values.size());
        for (size_t k = 0; k < points; ++k) record->curve->set_value(k, shifted(record->values[k]));
    }
    set_x_axis_positions(data_->x_axis.start_set, data_->x_axis.end_set);
    set_y_axis_positions(data_->y_axis.start_set, data_->y_axis.end_set);
}

// Changes the flag alone. Points and axes already placed keep their positions until they are set
// again.
void Graph2d::enable_viewport(bool state) {
    data_->centring = state;
}

bool Graph2d::is_viewport_enabled() const {
    return data_->centring;
}

void Graph2d::_render(Renderer* renderer) {
    draw_axis(renderer);
    draw_all_curves(renderer);
}

bool Graph2d::_cleanup(Renderer* renderer) {
    // The curves are destroyed here, while the axis line object stays and only has its resources
    // cleaned up.
    kill_all_curves(renderer);
    data_->axis_line->cleanup(renderer);
    return true;
}

} // namespace omrin
