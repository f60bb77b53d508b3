/// \file
/// A reference grid.
#pragma once

#include <omrin/scene/object.h>

namespace omrin {

class Line;

/// A grid in the XZ plane of its own transform, centred on its origin: sub-division lines (grey), a frame
/// (yellow) and the X and Z axes (red and blue), 10 by 10 units in 10 by 10 cells at first. The line through
/// the centre is left out of the sub-divisions while the frame and axes are shown. A sub-division count of 0
/// or below draws no sub-division lines that way.
///
/// One `Line` child is moved to each line in turn and drawn, so a grid costs a draw per line.
class OMRIN_API Grid : public Object {
public:
    Grid();
    ~Grid() override;

    void set_size(float x, float z);
    void set_num_subdiv(int x, int z);
    /// `main` is the frame and the axes; `sub` the sub-divisions.
    void set_display_lines_options(bool main, bool sub);
    void set_main_lines_color(float r, float g, float b, float a);
    void set_lines_color(float r, float g, float b, float a); ///< Of the sub-divisions.
    void set_main_x_axis_color(float r, float g, float b, float a);
    void set_main_z_axis_color(float r, float g, float b, float a);

    /// The line that draws the grid; null before the first draw.
    Line* get_line() const { return line_; }

    /// Draws the grid, then the children other than its line, which has drawn every line already.
    void render(Renderer* renderer, Node* node = nullptr) override;

protected:
    /// Releases the line. The materials are not released.
    bool _cleanup(Renderer* renderer) override;
    /// Draws the grid, without the object's own axes or grid.
    void _render(Renderer* renderer) override;

private:
    void draw_line(Renderer* renderer, const vec3& from, const vec3& to);
    void draw_in_colour(const vec4& color);

    float size_x_ = 10, size_z_ = 10;
    int subdiv_x_ = 10, subdiv_z_ = 10;
    bool main_lines_ = true, sub_lines_ = true;
    vec4 main_color_{1, 1, 0, 1};
    vec4 sub_color_{0.7f, 0.7f, 0.7f, 1};
    vec4 x_axis_color_{1, 0, 0, 1};
    vec4 z_axis_color_{0, 0, 1, 1};
    Line* line_ = nullptr;
};

} // namespace omrin
