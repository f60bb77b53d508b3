/*
 * Keeps a window's id and the size last reported through update_size, which records the numbers
 * and resizes nothing.
 */
#include <omrin/renderer/render_window.h>

#include <omrin/core/thread.h>

namespace omrin {

struct RenderWindowData {
    int id = GenId();
    int width = 0;
    int height = 0;
};

RenderWindow::RenderWindow() : data_(std::make_unique<RenderWindowData>()) {}

// Defined here, where RenderWindowData is complete, as deleting it through the unique_ptr
// requires.
RenderWindow::~RenderWindow() = default;

void RenderWindow::update_size(int width, int height) {
    data_->width = width;
    data_->height = height;
}

int RenderWindow::get_id() const {
    return data_->id;
}

int RenderWindow::get_width() const {
    return data_->width;
}

int RenderWindow::get_height() const {
    return data_->height;
}

bool RenderWindow::check_GL_ATI_meminfo() const {
    return false;
}

} // namespace omrin
