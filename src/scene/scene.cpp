#include <omrin/scene/scene.h>

#include <omrin/core/thread.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/mesh_params.h>
#include <omrin/scene/model.h>

#include "core/scoped_lock.h"
#include "core/text.h"
#include "scene/scene_lists.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace omrin {

struct SceneData {
    int id = GenId();
    std::string name = "scene_" + std::to_string(id);
    Object* root = new Object;
    std::vector<Camera*> cameras;
    std::vector<Model*> models;
    MeshDataVertexAttribsAllocParams alloc_params;
};

namespace {

// Every scene, so that a camera or model being destroyed can leave the lists that name it.
struct SceneRegistry {
    ThreadLock lock;
    std::vector<Scene*> scenes;
};

SceneRegistry& registry() {
    static auto* const instance = new SceneRegistry;
    return *instance;
}

template <class Listed>
Listed* find_by_id(const std::vector<Listed*>& list, int id) {
    const auto found =
        std::find_if(list.begin(), list.end(), [id](Listed* node) { return node->get_id() == id; });
    return found == list.end() ? nullptr : *found;
}

template <class Listed>
Listed* at_index(const std::vector<Listed*>& list, size_t index) {
    return index < list.size() ? list[index] : nullptr;
}

template <class Listed>
bool unlist(std::vector<Listed*>& list, Listed* node) {
    const auto found = std::find(list.begin(), list.end(), node);
    if (!node || found == list.end()) return false;
    list.erase(found);
    return true;
}

// A listed node that is also in a tree is held by its parent: that reference is the one given up, and the
// parent forgets it first, so that nothing points at it once it is gone.
void kill_listed(Renderer* renderer, Node* node) {
    if (Node* parent = node->get_parent()) {
        if (parent->remove_child(node) > 0) return;
    }
    node->release(renderer);
}

template <class Listed>
bool kill_from(std::vector<Listed*>& list, Renderer* renderer, Listed* node) {
    if (!unlist(list, node)) return false;
    kill_listed(renderer, node);
    return true;
}

template <class Listed>
void kill_all_from(std::vector<Listed*>& list, Renderer* renderer) {
    // Emptied first: each node destroyed would otherwise look for itself in the list being walked.
    for (Listed* node : std::exchange(list, {})) kill_listed(renderer, node);
}

} // namespace

void scene_lists_forget(Node* node) {
    SceneRegistry& scenes = registry();
    ScopedLock hold(scenes.lock);
    for (Scene* scene : scenes.scenes) {
        if (node->is_type_of(NODE_TYPE_CAMERA)) scene->camera_remove(static_cast<Camera*>(node));
        if (node->is_type_of(NODE_TYPE_MODEL)) scene->model_remove(static_cast<Model*>(node));
    }
}

Scene::Scene() : data_(std::make_unique<SceneData>()) {
    SceneRegistry& scenes = registry();
    ScopedLock hold(scenes.lock);
    scenes.scenes.push_back(this);
}

Scene::~Scene() {
    SceneRegistry& scenes = registry();
    ScopedLock hold(scenes.lock);
    unlist(scenes.scenes, this);
}

bool Scene::init(Renderer* /*renderer*/) {
    return true;
}

bool Scene::cleanup(Renderer* renderer) {
    camera_kill_all(renderer);
    return true;
}

int Scene::get_id() const {
    return data_->id;
}

const char* Scene::get_name() const {
    return data_->name.c_str();
}

void Scene::set_name(const char* name) {
    copy_text(data_->name, name);
}

Object* Scene::get_root() const {
    return data_->root;
}

bool Scene::add_node(Node* node) {
    if (!node) return false;
    data_->root->add_child(node);
    return true;
}

bool Scene::remove_node(Node* node) {
    if (!node) return false;
    data_->root->remove_child(node);
    return true;
}

Node* Scene::get_node(int id, Node* start) const {
    Node* below = start ? start : data_->root;
    return below->find_child(id, below);
}

void Scene::set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) {
    data_->alloc_params = params;
}

Camera* Scene::camera_create() {
    auto* camera = new Camera;
    data_->cameras.push_back(camera);
    return camera;
}

size_t Scene::camera_get_num() const {
    return data_->cameras.size();
}

Camera* Scene::camera_get_by_index(size_t index) const {
    return at_index(data_->cameras, index);
}

Camera* Scene::camera_get(int id) const {
    return find_by_id(data_->cameras, id);
}

bool Scene::camera_kill(Renderer* renderer, Camera* camera) {
    return kill_from(data_->cameras, renderer, camera);
}

bool Scene::camera_kill_all(Renderer* renderer) {
    kill_all_from(data_->cameras, renderer);
    return false;
}

bool Scene::camera_remove(Camera* camera) {
    return unlist(data_->cameras, camera);
}

Model* Scene::model_create() {
    auto* model = new Model;
    model->set_mesh_vertex_alloc_params(data_->alloc_params);
    data_->models.push_back(model);
    return model;
}

size_t Scene::model_get_num() const {
    return data_->models.size();
}

Model* Scene::model_get_by_index(size_t index) const {
    return at_index(data_->models, index);
}

Model* Scene::model_get(int id) const {
    return find_by_id(data_->models, id);
}

bool Scene::model_kill(Renderer* renderer, Model* model) {
    return kill_from(data_->models, renderer, model);
}

bool Scene::model_kill_all(Renderer* renderer) {
    kill_all_from(data_->models, renderer);
    return false;
}

bool Scene::model_remove(Model* model) {
    return unlist(data_->models, model);
}

} // namespace omrin
