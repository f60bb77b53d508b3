/*
 * Draws a smooth curve through timed keys. The keys are copied into a contiguous array, from which
 * get_value() has eval_spline() compute a point at a given time. Render samples the times from 0
 * towards 1 into a line strip. Changes to the keys just raise flags, and the copying and sampling
 * wait until a value or a draw needs them.
 */
#include <omrin/aids/mini_spline.h>

#include <omrin/scene/geometry/polyline.h>

#include <array>
#include <utility>
#include <vector>

namespace omrin {

struct MiniSplineData {
    std::vector<std::array<float, 4>> keys; ///< (t, x, y, z) each.
    std::vector<vec4> evaluation;           ///< The keys, contiguous, as eval_spline() reads them.
    // Three separate debts: count_changed resizes `evaluation`, keys_changed copies the keys into
    // it, and samples_stale refills the strip.
    bool keys_changed = true;
    bool count_changed = true;
    bool samples_stale = true;
    Polyline* polyline = nullptr;
    // Sizes the strip when it is made and bounds the loop that fills it, so it must not grow while
    // a strip exists.
    size_t num_samples = 1000;
};

namespace {

// The Catmull-Rom basis, a row per key of the four around a segment.
constexpr signed char basis[4][4] = {{-1, 2, -1, 0}, {3, -5, 0, 2}, {-3, 4, 1, 0}, {1, -1, 0, 0}};

} // namespace

MiniSpline::MiniSpline() : data_(std::make_unique<MiniSplineData>()) {
    set_type(NODE_TYPE_MINI_SPLINE);
}

MiniSpline::~MiniSpline() {
    if (data_->polyline) data_->polyline->release(nullptr);
}

// Keys are appended and not sorted, and the search in eval_spline() stops at the first time not
// below t, so they have to come in ascending time.
size_t MiniSpline::add_keyframe(float t, float x, float y, float z) {
    data_->keys.push_back({t, x, y, z});
    data_->keys_changed = data_->count_changed = data_->samples_stale = true;
    return data_->keys.size() - 1;
}

bool MiniSpline::set_keyframe(size_t i, float t, float x, float y, float z) {
    if (i >= data_->keys.size()) return false;
    data_->keys[i] = {t, x, y, z};
    data_->keys_changed = data_->samples_stale = true;
    return true;
}

size_t MiniSpline::get_num_keyframes() const {
    return data_->keys.size();
}

void MiniSpline::get_value(float t, float* out) {
    if (!out) return;
    MiniSplineData& data = *data_;
    // The resize comes before the copy, which writes by index into the new size.
    if (data.count_changed) {
        data.count_changed = false;
        data.evaluation.assign(data.keys.size(), vec4(0, 0, 0, 1));
    }
    if (data.keys_changed) {
        data.keys_changed = false;
        for (size_t i = 0; i < data.keys.size(); ++i) {
            const auto& key = data.keys[i];
            data.evaluation[i] = vec4(key[0], key[1], key[2], key[3]);
        }
    }
    eval_spline(data.evaluation.empty() ? nullptr : &data.evaluation[0].x, int(data.evaluation.size()), 3, t,
                out);
}

// A key is its time followed by `dim` values, so the stride is dim + 1. Without keys the result is
// all zeros.
void MiniSpline::eval_spline(const float* keys, int num_keys, int dim, float t, float* out) const {
    for (int j = 0; j < dim; ++j) out[j] = 0;
    if (!keys || num_keys <= 0) return;
    const int stride = dim + 1;
    const auto time = [&](int k) { return keys[k * stride]; };
    // Ends up at the first key whose time is not below t, so the segment runs from key k - 1 to
    // key k.
    int k = 0;
    while (k < num_keys && time(k) < t) ++k;
    // Outside the keys the segment is clamped to the first or the last, which the curve then ends at.
    float u = 1;
    // With u = 0 the weights are 0, 1, 0, 0, and the second of them falls on key 0. Past the end,
    // u = 1 puts the whole weight on the last key.
    if (k == 0) {
        k = 1;
        u = 0;
    } else if (k == num_keys) {
        k = num_keys - 1;
    } else {
        // With keys at times 0, 1 and 3, t = 2 gives k = 2, a span of 2 and u = 0.5.
        const float span = time(k) - time(k - 1);
        u = span != 0 ? (t - time(k - 1)) / span : 0;
    }
    for (int i = 0; i < 4; ++i) {
        const signed char* row = basis[i];
        // A cubic in u by Horner's rule, halved. At u = 0.5 the four weights are -0.0625, 0.5625,
        // 0.5625 and -0.0625, which add up to 1.
        const float w =
            0.5f * (((float(row[0]) * u + float(row[1])) * u + float(row[2])) * u + float(row[3]));
        // The four keys are k - 2 to k + 1. At the ends the missing neighbour is the end key
        // again: k = 1 takes keys 0, 0, 1 and 2.
        int m = k + i - 2;
        if (m < 0) m = 0;
        if (m > num_keys - 1) m = num_keys - 1;
        for (int j = 0; j < dim; ++j) out[j] += w * keys[m * stride + j + 1];
    }
}

void MiniSpline::render(Renderer* renderer, Node* node) {
    // Hidden, it draws nothing, its strip included.
    if (!get_render_state()) return;
    MiniSplineData& data = *data_;
    if (!data.polyline) {
        data.polyline = new Polyline;
        data.polyline->add_ref();
        data.polyline->free_polyline_data();
        data.polyline->alloc_vertex_data(data.num_samples);
        data.polyline->render_geometry_prepare(renderer);
        data.polyline->render_geometry_finish(renderer);
        data.samples_stale = true;
    }
    if (data.samples_stale) {
        // When mapping fails the flag stays up, and the next draw tries again.
        if (Vertex* mapped = data.polyline->map_vertex_buffer(renderer)) {
            data.samples_stale = false;
            for (size_t i = 0; i < data.num_samples; ++i) {
                float value[3] = {};
                // With 1000 samples the times run from 0 to 0.999, so key times belong in that
                // range to be seen.
                get_value(float(i) / float(data.num_samples), value);
                // The whole record, since mapped memory is for writing only.
                Vertex vertex;
                vertex.color = data.polyline->get_vertex_color(i);
                vertex.position = vec4(value[0], value[1], value[2], 1);
                mapped[i] = vertex;
            }
            data.polyline->unmap_vertex_buffer(renderer);
        }
    }
    // The strip is not a child of this node, so it has to be drawn here and released by hand.
    data.polyline->render(renderer, nullptr);
    Object::render(renderer, node);
}

bool MiniSpline::_cleanup(Renderer* renderer) {
    MiniSplineData& data = *data_;
    data.keys.clear();
    data.evaluation.clear();
    data.keys_changed = data.count_changed = data.samples_stale = true;
    if (data.polyline) std::exchange(data.polyline, nullptr)->release(renderer);
    return Object::_cleanup(renderer);
}

} // namespace omrin
