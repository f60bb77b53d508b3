/// \file
/// Axis tripods drawn with a program of their own: one in a corner of the window that turns like a scene
/// camera, and one at an object.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

class Camera;
class GpuProgram;
class Object;
class Polyline;
class Renderer;

namespace aux {

/// Three unit lines, X red, Y green and Z blue, and the program that draws their vertex colours: GLSL 1.20
/// on an OpenGL 2 context, else 1.50. Call `init` once and `cleanup` before deleting it: the destructor
/// frees nothing. Drawing leaves the tripod's program bound.
class OMRIN_API TripodVisualizer {
public:
    TripodVisualizer();
    virtual ~TripodVisualizer();
    TripodVisualizer(const TripodVisualizer&) = delete;
    TripodVisualizer& operator=(const TripodVisualizer&) = delete;

    /// Builds what is missing. False, with the failure logged and no program kept, when the program does not
    /// build; a later call tries again.
    virtual bool init(Renderer* renderer);
    /// Gives back the program and the lines. Safe after the program manager has stopped.
    virtual void cleanup(Renderer* renderer);

    /// The length of each axis, without rebuilding.
    void set_scale(float scale);

protected:
    GpuProgram* program_ = nullptr;
    Polyline* lines_ = nullptr;
    bool glsl_150_ = false;
};

/// An orientation gizmo: the tripod turned as a scene camera sees the world, in a viewport of its own.
class OMRIN_API TripodVisualizerCamera : public TripodVisualizer {
public:
    TripodVisualizerCamera();
    ~TripodVisualizerCamera() override;

    bool init(Renderer* renderer) override;
    void cleanup(Renderer* renderer) override;

    /// In the window rectangle (x, y, w, h), in pixels from the bottom left, which becomes the viewport for
    /// the draw; the viewport is put back afterwards, but the projection and view matrices stay the tripod
    /// camera's (bind the scene camera again before drawing more of the scene). Nothing before a successful
    /// `init` or without a camera.
    virtual void render(Renderer* renderer, Camera* scene_camera, int x, int y, int w, int h);

private:
    Camera* camera_ = nullptr;
};

/// The tripod at an object's world transform, through whatever camera and viewport are current.
class OMRIN_API TripodVisualizerObject : public TripodVisualizer {
public:
    TripodVisualizerObject();
    ~TripodVisualizerObject() override;

    bool init(Renderer* renderer) override;
    /// Nothing before a successful `init` or without an object.
    virtual void render(Renderer* renderer, Object* object);
};

} // namespace aux
} // namespace omrin
