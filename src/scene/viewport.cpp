/*
 * Stores a viewport's position and size, which set replaces together, exactly as given and without
 * a range check.
 */
#include <omrin/scene/viewport.h>

namespace omrin {

Viewport::Viewport() = default;
Viewport::Viewport(const Viewport& other) = default;
Viewport& Viewport::operator=(const Viewport& other) = default;
Viewport::~Viewport() = default;

void Viewport::set(int new_x, int new_y, int new_width, int new_height) {
    x = new_x;
    y = new_y;
    width = new_width;
    height = new_height;
}

} // namespace omrin
