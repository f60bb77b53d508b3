/*
 * Stores what describes a renderer: its API name and type, its context and the current window. The
 * setters record values and make no graphics call.
 */
#include <omrin/renderer/renderer.h>

#include "core/text.h"

namespace omrin {

struct RendererData {
    RendererCtx* ctx = nullptr;
    OMRIN_API3D api_type = OMRIN_API3D_NONE;
    // get_api_name returns a pointer into this buffer, so the text changes with the next
    // set_api_name and dies with the renderer.
    char api_name[128] = {};
};

Renderer::Renderer() : data_(std::make_unique<RendererData>()) {
    set_type(PLUGIN_TYPE_RENDERER);
}

Renderer::~Renderer() = default;

const char* Renderer::get_api_name() const {
    return data_->api_name;
}

OMRIN_API3D Renderer::get_api_type() const {
    return data_->api_type;
}

RendererCtx* Renderer::get_ctx() const {
    return data_->ctx;
}

RenderWindow* Renderer::get_current_render_window() const {
    return current_render_window_;
}

void Renderer::set_current_render_window(RenderWindow* window) {
    current_render_window_ = window;
}

void Renderer::set_api_name(const char* name) {
    copy_text(data_->api_name, name ? name : "");
}

void Renderer::set_api_type(OMRIN_API3D type) {
    data_->api_type = type;
}

} // namespace omrin
