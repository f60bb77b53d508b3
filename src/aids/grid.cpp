/*
 * Draws a flat grid in the XZ plane, centred on the origin, by moving and rendering a single line
 * object over and over. The setters only store values, and since each render reads them afresh,
 * changes show on the next frame without a rebuild. Sub-division lines come first, then the frame
 * and the two axes.
 */
#include <omrin/aids/grid.h>

#include "aids/helper_children.h"

#include <omrin/aids/line.h>

#include <utility>

namespace omrin {

Grid::Grid() {
    set_type(NODE_TYPE_GRID);
}

Grid::~Grid() = default;

void Grid::set_size(float x, float z) {
    size_x_ = x;
    size_z_ = z;
}

void Grid::set_num_subdiv(int x, int z) {
    subdiv_x_ = x;
    subdiv_z_ = z;
}

void Grid::set_display_lines_options(bool main, bool sub) {
    main_lines_ = main;
    sub_lines_ = sub;
}

void Grid::set_main_lines_color(float r, float g, float b, float a) {
    main_color_ = vec4(r, g, b, a);
}

void Grid::set_lines_color(float r, float g, float b, float a) {
    sub_color_ = vec4(r, g, b, a);
}

void Grid::set_main_x_axis_color(float r, float g, float b, float a) {
    x_axis_color_ = vec4(r, g, b, a);
}

void Grid::set_main_z_axis_color(float r, float g, float b, float a) {
    z_axis_color_ = vec4(r, g, b, a);
}

bool Grid::_cleanup(Renderer* renderer) {
    // The line is detached from the children before the grid gives up its own reference. With the
    // pointer null, the next render creates a new line.
    if (line_) {
        remove_child(line_);
        std::exchange(line_, nullptr)->release(renderer);
    }
    return true;
}

void Grid::draw_line(Renderer* renderer, const vec3& from, const vec3& to) {
    line_->set_start_position(from);
    line_->set_end_position(to);
    line_->render(renderer, nullptr);
}

// The colour stays on the shared line for every draw_line() that follows, so it must be set before
// them.
void Grid::draw_in_colour(const vec4& color) {
    line_->set_start_color(color);
    line_->set_end_color(color);
}

void Grid::render(Renderer* renderer, Node* node) {
    if (!get_render_state()) return;
    _render(renderer);
    // _render() comes first because it creates the line, which must be known here to be left out
    // as a child.
    render_children_but(*this, node, renderer, {line_});
}

void Grid::_render(Renderer* renderer) {
    if (!line_) {
        line_ = new Line;
        line_->add_ref();
        add_child(line_);
    }
    const float hx = size_x_ / 2, hz = size_z_ / 2;
    if (sub_lines_) {
        draw_in_colour(sub_color_);
        // Lines across one axis at each sub-division of the other. Without the frame they run from edge to
        // edge; with it, the edges and the centre line are left to the frame and the axes.
        const auto draw_divisions = [&](int count, float size, auto&& ends) {
            // A count of zero or less draws nothing, which also keeps the step from dividing by
            // zero.
            if (count <= 0) return;
            const int first = main_lines_ ? 1 : 0;
            const int last = main_lines_ ? count - 1 : count;
            const float step = size / float(count);
            // With size 10 and 10 sub-divisions the step is 1: lines run from -5 to 5 without the
            // frame, and start at -4 with it.
            float at = float(first) * step - size / 2;
            // The position advances in the loop header, so a skipped line still moves it on.
            for (int i = first; i <= last; ++i, at += step) {
                if (main_lines_ && i == count / 2) continue;
                const auto [from, to] = ends(at);
                draw_line(renderer, from, to);
            }
        };
        draw_divisions(subdiv_x_, size_x_, [&](float x) {
            return std::pair{vec3(x, 0, -hz), vec3(x, 0, hz)};
        });
        draw_divisions(subdiv_z_, size_z_, [&](float z) {
            return std::pair{vec3(-hx, 0, z), vec3(hx, 0, z)};
        });
    }
    if (main_lines_) {
        draw_in_colour(main_color_);
        draw_line(renderer, vec3(-hx, 0, -hz), vec3(-hx, 0, hz));
        draw_line(renderer, vec3(hx, 0, -hz), vec3(hx, 0, hz));
        draw_line(renderer, vec3(-hx, 0, -hz), vec3(hx, 0, -hz));
        draw_line(renderer, vec3(-hx, 0, hz), vec3(hx, 0, hz));
        draw_in_colour(x_axis_color_);
        draw_line(renderer, vec3(-hx, 0, 0), vec3(hx, 0, 0));
        draw_in_colour(z_axis_color_);
        draw_line(renderer, vec3(0, 0, -hz), vec3(0, 0, hz));
    }
}

} // namespace omrin
