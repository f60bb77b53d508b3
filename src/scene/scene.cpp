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
#include <unordered_map>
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

// The scene whose list names each listed camera and model, so that one being destroyed goes to that list
// alone. One lock guards this and every scene's lists: a host may use a scene on each of its threads, and a
// camera or model may end on any of them.
struct Listings {
    ThreadLock lock;
    std::unordered_map<const Node*, Scene*> scene_of;
};

Listings& listings() {
    static auto* const instance = new Listings;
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

// With the lock held.
template <class Listed>
bool unlist(std::vector<Listed*>& list, Listed* node) {
    const auto found = std::find(list.begin(), list.end(), node);
    if (!node || found == list.end()) return false;
    list.erase(found);
    listings().scene_of.erase(node);
    return true;
}

template <class Listed>
Listed* list_new(Scene* scene, std::vector<Listed*>& list, Listed* node) {
    Listings& all = listings();
    ScopedLock hold(all.lock);
    list.push_back(node);
    all.scene_of.emplace(node, scene);
    return node;
}

template <class Listed>
bool remove_from(std::vector<Listed*>& list, Listed* node) {
    ScopedLock hold(listings().lock);
    return unlist(list, node);
}

// A listed node that is also in a tree is held by its parent: that reference is the one given up, and the
// parent forgets it first, so that nothing points at it once it is gone.
void kill_listed(Renderer* renderer, Node* node) {
    if (Node* parent = node->get_parent()) {
        if (parent->remove_child(node) > 0) return;
    }
    node->release(renderer);
}

// The lock is not held while nodes are destroyed: they may take it themselves, or other locks.
template <class Listed>
bool kill_from(std::vector<Listed*>& list, Renderer* renderer, Listed* node) {
    if (!remove_from(list, node)) return false;
    kill_listed(renderer, node);
    return true;
}

template <class Listed>
void kill_all_from(std::vector<Listed*>& list, Renderer* renderer) {
    std::vector<Listed*> killed;
    {
        Listings& all = listings();
        ScopedLock hold(all.lock);
        killed = std::exchange(list, {});
        for (Listed* node : killed) all.scene_of.erase(node);
    }
    for (Listed* node : killed) kill_listed(renderer, node);
}

template <class Read>
auto read_locked(Read read) {
    ScopedLock hold(listings().lock);
    return read();
}

// With the lock held.
Scene* listing_scene(const Node* node) {
    const Listings& all = listings();
    const auto found = all.scene_of.find(node);
    return found == all.scene_of.end() ? nullptr : found->second;
}

} // namespace

void scene_lists_forget(Camera* camera) {
    ScopedLock hold(listings().lock);
    if (Scene* scene = listing_scene(camera)) scene->camera_remove(camera);
}

void scene_lists_forget(Model* model) {
    ScopedLock hold(listings().lock);
    if (Scene* scene = listing_scene(model)) scene->model_remove(model);
}

Scene::Scene() : data_(std::make_unique<SceneData>()) {}

Scene::~Scene() {
    // The cameras and models it lists outlive it, and must not look for it when they end.
    Listings& all = listings();
    ScopedLock hold(all.lock);
    for (const Camera* camera : data_->cameras) all.scene_of.erase(camera);
    for (const Model* model : data_->models) all.scene_of.erase(model);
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
    return list_new(this, data_->cameras, new Camera);
}

size_t Scene::camera_get_num() const {
    return read_locked([this] { return data_->cameras.size(); });
}

Camera* Scene::camera_get_by_index(size_t index) const {
    return read_locked([&] { return at_index(data_->cameras, index); });
}

Camera* Scene::camera_get(int id) const {
    return read_locked([&] { return find_by_id(data_->cameras, id); });
}

bool Scene::camera_kill(Renderer* renderer, Camera* camera) {
    return kill_from(data_->cameras, renderer, camera);
}

bool Scene::camera_kill_all(Renderer* renderer) {
    kill_all_from(data_->cameras, renderer);
    return false;
}

bool Scene::camera_remove(Camera* camera) {
    return remove_from(data_->cameras, camera);
}

Model* Scene::model_create() {
    auto* model = new Model;
    model->set_mesh_vertex_alloc_params(data_->alloc_params);
    return list_new(this, data_->models, model);
}

size_t Scene::model_get_num() const {
    return read_locked([this] { return data_->models.size(); });
}

Model* Scene::model_get_by_index(size_t index) const {
    return read_locked([&] { return at_index(data_->models, index); });
}

Model* Scene::model_get(int id) const {
    return read_locked([&] { return find_by_id(data_->models, id); });
}

bool Scene::model_kill(Renderer* renderer, Model* model) {
    return kill_from(data_->models, renderer, model);
}

bool Scene::model_kill_all(Renderer* renderer) {
    kill_all_from(data_->models, renderer);
    return false;
}

bool Scene::model_remove(Model* model) {
    return remove_from(data_->models, model);
}

} // namespace omrin
