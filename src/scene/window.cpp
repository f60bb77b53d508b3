/*
 * Gathers what one view needs, namely a camera, a rectangle, a scene or start node and a scene
 * renderer, and draws it on request. The setters only store their values, in whatever order they
 * come; render checks them and hands them on. The pointers are borrowed, as the destructor frees
 * none of their targets.
 */
#include <omrin/scene/window.h>

#include <omrin/scene/camera.h>
#include <omrin/scene/scene_renderer.h>
#include <omrin/scene/viewport.h>

namespace omrin {

struct WindowData {
    int layer = 0;
    Camera* camera = nullptr;
    Viewport viewport;
    Renderer* renderer = nullptr;
    RenderWindow* render_window = nullptr;
    Node* start = nullptr;
    Scene* scene = nullptr;
    SceneRenderer* scene_renderer = nullptr;
};

Window::Window() : data_(std::make_unique<WindowData>()) {}

Window::~Window() = default;

void Window::set_layer(int layer) {
    data_->layer = layer;
}

void Window::set_camera(Camera* camera) {
    data_->camera = camera;
}

void Window::set_viewport(int x, int y, int width, int height) {
    data_->viewport.set(x, y, width, height);
}

void Window::set_renderer(Renderer* renderer) {
    data_->renderer = renderer;
}

void Window::set_render_window(RenderWindow* render_window) {
    data_->render_window = render_window;
}

void Window::set_scene(Scene* scene) {
    data_->scene = scene;
}

void Window::set_start_node(Node* node) {
    data_->start = node;
}

void Window::set_scene_renderer(SceneRenderer* scene_renderer) {
    data_->scene_renderer = scene_renderer;
}

bool Window::render() {
    const WindowData& data = *data_;
    // Either a scene or a start node is enough: the scene renderer falls back to the scene's root
    // when start is null.
    if (!data.scene_renderer || (!data.scene && !data.start)) return false;
    // Set on each render, before render_scene binds the camera, so a camera shared by several
    // windows takes the rectangle of the one being drawn.
    if (data.camera) data.camera->set_viewport(data.viewport);
    return data.scene_renderer->render_scene(data.renderer, data.scene, data.camera, data.start);
}

} // namespace omrin
