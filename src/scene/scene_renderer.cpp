#include <omrin/scene/scene_renderer.h>

#include <omrin/scene/camera.h>
#include <omrin/scene/scene.h>

namespace omrin {

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::init(Renderer* /*renderer*/) {
    return true;
}

bool SceneRenderer::cleanup(Renderer* /*renderer*/) {
    return true;
}

bool SceneRenderer::render_scene(Renderer* renderer, Scene* scene, Camera* camera, Node* start) {
    if (!start && scene) start = scene->get_root();
    if (!start) return false;
    if (camera) camera->bind(renderer, true, true, true, true, true);
    // By the most derived type: drawables are kept under plain objects, which draw their whole subtree.
    for (size_t i = 0, count = start->get_num_children(); i < count; ++i) {
        Node* child = start->get_child(i);
        if (child && child->get_type() == NODE_TYPE_OBJECT) child->render(renderer, child);
    }
    return true;
}

} // namespace omrin
