/// \file
/// One view of a scene, drawn by one call.
#pragma once

#include <omrin/core/base.h>

#include <memory>

namespace omrin {

class Camera;
class Node;
class Renderer;
class RenderWindow;
class Scene;
class SceneRenderer;
struct WindowData;

/// Ties together all that is needed to draw one view. It owns none of it and takes no references.
class OMRIN_API Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// \name What render() uses
    /// All start null, and the viewport empty. A start node is drawn in place of the scene's root.
    ///@{
    void set_camera(Camera* camera);
    void set_viewport(int x, int y, int width, int height);
    void set_renderer(Renderer* renderer);
    void set_scene(Scene* scene);
    void set_start_node(Node* node);
    void set_scene_renderer(SceneRenderer* scene_renderer);
    ///@}

    /// \name Stored only
    ///@{
    void set_layer(int layer);
    void set_render_window(RenderWindow* render_window);
    ///@}

    /// Gives the camera, if any, this window's viewport and has the scene renderer draw. It neither clears
    /// nor swaps. False without a scene renderer, or with neither a scene nor a start node.
    bool render();

private:
    std::unique_ptr<WindowData> data_;
};

} // namespace omrin
