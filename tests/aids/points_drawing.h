// What the tests of the point and strip aids share: drawing with the colour program, a count of the GL
// objects that are alive, and the ways an aid goes back.
#pragma once

#include "aids/aids_drawing.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/scene/object.h>
#include <omrin/scene/scene.h>

#include <ostream>
#include <string>

namespace omrin::test {

/// A started renderer with the colour program bound.
class ColourDrawing : public GlTest {
protected:
    ColourDrawing() { program = colour_program(renderer, "vertex colours"); }

    ~ColourDrawing() override {
        renderer->gpu_program_unbind();
        GpuProgramMgr::get().release_resource(renderer, program);
    }

    /// Clears, draws `node` with the program, and reads back.
    Frame draw(Node* node) {
        clear();
        EXPECT_TRUE(program->bind(renderer));
        node->render(renderer);
        program->unbind(renderer);
        return read();
    }

    GpuProgram* program = nullptr;
};

/// Buffers and vertex array objects alive in the current context, among the first few thousand names.
inline int live_gl_objects() {
    const auto is_array = GL_CALL(glIsVertexArray);
    const auto is_buffer = GL_CALL(glIsBuffer);
    int live = 0;
    for (GLuint name = 1; name < 4096; ++name) {
        live += is_buffer(name) ? 1 : 0;
        live += is_array && is_array(name) ? 1 : 0;
    }
    return live;
}

/// The ways a drawn aid goes back: with the object it hangs from, with its scene, or by a cleanup first.
enum class LetGo { parent, kill_scene, cleanup };

inline std::ostream& operator<<(std::ostream& out, LetGo way) {
    return out << (way == LetGo::parent ? "parent" : way == LetGo::kill_scene ? "kill_scene" : "cleanup");
}

/// Holds an aid that has no reference yet, in the way that `let_go` will end.
class AidHolder {
public:
    AidHolder(LetGo way, Node* aid) : way_(way), aid_(aid) {
        if (way == LetGo::parent) {
            parent_ = new Object;
            parent_->add_ref();
            parent_->add_child(aid);
        } else if (way == LetGo::kill_scene) {
            scene_ = SceneMgr::get()->create_scene();
            scene_->add_node(aid);
        } else {
            aid->add_ref();
        }
    }

    /// After it the aid's GPU objects are gone; with a cleanup the aid then goes too.
    void let_go(Renderer* renderer) {
        if (way_ == LetGo::parent) parent_->release(renderer);
        if (way_ == LetGo::kill_scene) {
            EXPECT_TRUE(SceneMgr::get()->kill_scene(renderer, scene_));
        }
        if (way_ != LetGo::cleanup) return;
        aid_->cleanup(renderer);
        gone_after_cleanup_ = live_gl_objects();
        aid_->release(renderer);
    }

    /// What was alive between the cleanup and the release, for that way; else -1.
    int alive_after_cleanup() const { return gone_after_cleanup_; }

private:
    LetGo way_;
    Node* aid_;
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    int gone_after_cleanup_ = -1;
};

/// Has `make` give a drawable aid, with no reference on it, and lets it go each way after `draw` has shown
/// it: each time the GL objects that drawing made must be gone.
template <typename Make, typename Draw>
void expect_gone_each_way(Renderer* renderer, Make make, Draw draw) {
    const int before = live_gl_objects();
    for (LetGo way : {LetGo::parent, LetGo::kill_scene, LetGo::cleanup}) {
        SCOPED_TRACE(testing::Message() << way);
        Node* aid = make();
        AidHolder holder(way, aid);
        EXPECT_NE(draw(aid).count_other_than(black), 0);
        EXPECT_GT(live_gl_objects(), before);
        holder.let_go(renderer);
        EXPECT_EQ(live_gl_objects(), before);
        if (way == LetGo::cleanup) {
            EXPECT_EQ(holder.alive_after_cleanup(), before);
        }
    }
}

} // namespace omrin::test
