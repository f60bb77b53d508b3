/// \file
/// Draws a scene through a camera.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

class Camera;
class Node;
class Renderer;
class Scene;

/// Draws a tree in depth-first order, neither culling nor sorting. A host may derive its own.
class OMRIN_API SceneRenderer {
public:
    SceneRenderer();
    virtual ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// \name Hooks for derived classes
    /// Here they only return true.
    ///@{
    virtual bool init(Renderer* renderer);
    virtual bool cleanup(Renderer* renderer);
    ///@}

    /// Binds the camera, if one is given, and draws what lies below `start`, or below the scene's root.
    ///
    /// Of the start node's own children **only plain Objects are drawn**, each with its whole subtree.
    /// A mesh, model or aid placed directly under it is skipped: put it under an Object.
    /// False, with nothing done, when there is neither a scene nor a start node.
    virtual bool render_scene(Renderer* renderer, Scene* scene, Camera* camera, Node* start = nullptr);
};

} // namespace omrin
