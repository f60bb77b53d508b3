/// \file
/// A tree of objects with its cameras and models, and the registry of all scenes.
#pragma once

#include <omrin/core/base.h>

#include <memory>

namespace omrin {

class Camera;
class Model;
class Node;
class Object;
class Renderer;
struct MeshDataVertexAttribsAllocParams;
struct SceneData;
struct SceneMgrData;

/// A root object, and the lists of the cameras and models created through it.
///
/// Get one from SceneMgr::create_scene() and end it with SceneMgr::kill_scene(), which releases the tree.
/// The destructor releases nothing. The lists hold no references: a camera or model that is in the tree goes
/// with the tree, and the host kills the others. One that is destroyed leaves its list by itself, on any
/// thread: one lock guards the camera and model lists of every scene, so that hosts may use a scene on each
/// of their threads. A camera or model that no scene lists touches no list when it ends.
class OMRIN_API Scene {
public:
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Has nothing to do, and returns true.
    bool init(Renderer* renderer);

    /// Kills the cameras; the models and the rest of the tree stay. Returns true.
    bool cleanup(Renderer* renderer);

    /// \name Identity
    /// The name is "scene_" and the id until another is set. Null keeps it.
    ///@{
    int get_id() const;
    const char* get_name() const;
    void set_name(const char* name);
    ///@}

    /// \name The tree
    ///@{
    Object* get_root() const;

    /// Makes the node a child of the root, which takes a reference. False for null.
    /// To be drawn, a mesh or model must lie under a plain Object: see SceneRenderer::render_scene().
    bool add_node(Node* node);

    /// Takes the node out of the tree, at any depth, without destroying it. False only for null.
    bool remove_node(Node* node);

    /// Searches everything below `start`, or below the root. Null when absent.
    Node* get_node(int id, Node* start = nullptr) const;
    ///@}

    /// How the models created from now on store the vertices of their meshes.
    void set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);

    /// \name Cameras and models
    /// - `create` lists a new one, without putting it in the tree.
    /// - `get` and `get_by_index` give null when there is none.
    /// - `kill` unlists it, takes it from its parent, if any, and gives up one reference: the parent's, where
    ///   there was one. False when it is not listed.
    /// - `kill_all` does so for each, and **always returns false**.
    /// - `remove` only unlists it, leaving it to the caller. False when it is not listed.
    ///@{
    Camera* camera_create();
    size_t camera_get_num() const;
    Camera* camera_get_by_index(size_t index) const;
    Camera* camera_get(int id) const;
    bool camera_kill(Renderer* renderer, Camera* camera);
    bool camera_kill_all(Renderer* renderer);
    bool camera_remove(Camera* camera);

    Model* model_create();
    size_t model_get_num() const;
    Model* model_get_by_index(size_t index) const;
    Model* model_get(int id) const;
    bool model_kill(Renderer* renderer, Model* model);
    bool model_kill_all(Renderer* renderer);
    bool model_remove(Model* model);
    ///@}

private:
    std::unique_ptr<SceneData> data_;
};

/// The process-wide owner of scenes. Its list may be used from any thread; each scene, from one at a time.
class OMRIN_API SceneMgr {
public:
    /// Created at the first call and never destroyed.
    static SceneMgr* get();

    SceneMgr();

    /// Kills the remaining scenes, without a renderer.
    virtual ~SceneMgr();
    SceneMgr(const SceneMgr&) = delete;
    SceneMgr& operator=(const SceneMgr&) = delete;

    /// Has nothing to do, and returns true.
    virtual bool init(Renderer* renderer);

    /// The same as kill_all_scenes().
    virtual bool cleanup(Renderer* renderer);

    /// A new, empty scene, which the manager owns.
    Scene* create_scene();

    /// \name Lookups
    /// Null when there is no such scene.
    ///@{
    size_t get_num_scenes() const;
    Scene* get_scene_by_index(size_t index) const;
    Scene* get_scene(int id) const;
    ///@}

    /// Releases the scene's tree, with `renderer` freeing the GPU objects, and deletes the scene. False for a
    /// scene not held here.
    ///
    /// The root and every node below it give back the tree's reference: those that nothing else holds are
    /// destroyed, with their GPU objects (a mesh's buffers). What stays the host's:
    /// - A material that a mesh uses is not in the tree. The mesh gives back its reference, and the material
    ///   stays listed in MaterialMgr, with its program and textures and their GL objects, until the host
    ///   releases it through the manager, or core::stop() releases what the managers still hold.
    /// - A program, material or texture that is itself in the tree (through Node::add_child) gives back the
    ///   tree's reference and leaves its manager's list, but keeps the reference that the manager made it
    ///   with, and its GL objects: the host releases it with Node::release(), as neither the manager nor
    ///   core::stop() does any more.
    /// - The cameras and models that the scene lists and the tree does not hold: the host kills them first.
    bool kill_scene(Renderer* renderer, Scene* scene);

    /// Kills every scene, oldest first. Returns true.
    bool kill_all_scenes(Renderer* renderer);

private:
    std::unique_ptr<SceneMgrData> data_;
};

} // namespace omrin
