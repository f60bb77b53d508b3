/*
 * Creates scenes, finds them by index or id, and destroys each one together with the node tree
 * under its root. The single manager keeps raw pointers in one list; creating and killing change
 * that list under its lock. Killing first takes a scene off the list, then releases its tree
 * children first, and only then deletes the scene itself.
 */
#include <omrin/scene/scene.h>

#include <omrin/core/thread.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/scene/object.h>

#include "core/scoped_lock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace omrin {

struct SceneMgrData {
    // Owned: a scene taken off this list is deleted by the method that takes it off.
    std::vector<Scene*> scenes;
    ThreadLock lock;
};

namespace {

// Resources go back through their managers, which hold them in lists of their own.
bool release_scene_node(Renderer* renderer, Node* node) {
    if (!node) return false;
    // Depth first, so a node goes only after everything below it. A null child returns false,
    // which is ignored here.
    for (size_t i = 0, count = node->get_num_children(); i < count; ++i)
        release_scene_node(renderer, node->get_child(i));
    // The list still names children that were released just above; it is emptied before the node
    // itself goes.
    node->clear_children_list();
    switch (node->get_type()) {
    case NODE_TYPE_GPU_PROGRAM:
        GpuProgramMgr::get().release_resource(renderer, static_cast<Resource*>(node), nullptr);
        break;
    case NODE_TYPE_MATERIAL:
        MaterialMgr::get().release_resource(renderer, static_cast<Resource*>(node), nullptr);
        break;
    case NODE_TYPE_TEXTURE:
        TextureMgr::get().release_texture(renderer, static_cast<Texture*>(node), nullptr);
        break;
    default: node->release(renderer); break;
    }
    return true;
}

// The root is released along with its subtree. Scene's destructor leaves the root alone, so this
// has to come before the delete, while the scene can still be asked for it.
void cleanup_scene(Renderer* renderer, Scene* scene) {
    if (Object* root = scene->get_root()) release_scene_node(renderer, root);
}

} // namespace

SceneMgr* SceneMgr::get() {
    // Made on the first call and never deleted, so the destructor does not run for this instance:
    // its scenes go through cleanup.
    static auto* const instance = new SceneMgr;
    return instance;
}

SceneMgr::SceneMgr() : data_(std::make_unique<SceneMgrData>()) {}

SceneMgr::~SceneMgr() {
    kill_all_scenes(nullptr);
}

bool SceneMgr::init(Renderer* /*renderer*/) {
    return true;
}

bool SceneMgr::cleanup(Renderer* renderer) {
    kill_all_scenes(renderer);
    return true;
}

Scene* SceneMgr::create_scene() {
    auto* scene = new Scene;
    ScopedLock hold(data_->lock);
    data_->scenes.push_back(scene);
    return scene;
}

size_t SceneMgr::get_num_scenes() const {
    return data_->scenes.size();
}

Scene* SceneMgr::get_scene_by_index(size_t index) const {
    return index < data_->scenes.size() ? data_->scenes[index] : nullptr;
}

Scene* SceneMgr::get_scene(int id) const {
    for (Scene* scene : data_->scenes)
        if (scene->get_id() == id) return scene;
    return nullptr;
}

bool SceneMgr::kill_scene(Renderer* renderer, Scene* scene) {
    ScopedLock hold(data_->lock);
    std::vector<Scene*>& scenes = data_->scenes;
    const auto found = std::find(scenes.begin(), scenes.end(), scene);
    // The search compares addresses only, so a pointer that is not listed is refused without being
    // followed.
    if (!scene || found == scenes.end()) return false;
    scenes.erase(found);
    cleanup_scene(renderer, scene);
    delete scene;
    return true;
}

bool SceneMgr::kill_all_scenes(Renderer* renderer) {
    ScopedLock hold(data_->lock);
    // The member list is already empty when the first scene goes; the exchanged list lives until
    // the loop ends.
    for (Scene* scene : std::exchange(data_->scenes, {})) {
        cleanup_scene(renderer, scene);
        delete scene;
    }
    return true;
}

} // namespace omrin
