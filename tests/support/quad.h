#pragma once

#include "support/frame.h"

namespace omrin::test {

/// A flat quad over the whole viewport, drawn straight through OpenGL with a program of its own, so that
/// tests can watch what the render states do to a drawing. Works on every test context. Needs a current
/// context from construction to destruction, and leaves no program or buffer bound after a draw.
class Quad {
public:
    Quad();
    ~Quad();
    Quad(const Quad&) = delete;
    Quad& operator=(const Quad&) = delete;

    /// `z` is the depth in clip space, -1 nearest. Clockwise quads face away under the default winding.
    void draw(Rgb color, float z = 0, bool clockwise = false, float alpha = 1) const;

private:
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned vertex_array_ = 0;
    int color_location_ = -1;
    int depth_location_ = -1;
};

} // namespace omrin::test
