// Counts the heap allocations of a frame. The check build only: there the library's operator new is the
// program's, while a DLL keeps its own.
#include "support/gl_test.h"

#include <omrin/gpu/gpu_program.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/scene/camera.h>
#include <omrin/scene/geometry/solid_shapes.h>
#include <omrin/scene/scene.h>
#include <omrin/scene/scene_renderer.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Both are atomic because operator new can be called from any thread, and constant-initialised, so
// they are ready for allocations made before main().
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Shared by the two throwing forms of operator new.
void* allocate(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, while operator new has to give a real pointer even for size 0, so
    // at least one byte is asked for.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Reports failure by returning null instead of throwing, so it cannot go through allocate().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
// Every form of delete is replaced along with new, since the blocks come from malloc and must go
// back through free.
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace omrin::test {
namespace {

/// The heap allocations that `work` makes.
template <class Work>
long allocations_of(Work work) {
    // Cleared before counting starts, so that each measurement stands alone.
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

// Uses position and matrix only, and the pixel shader writes constant white, which the centre
// pixel is compared with later.
std::string flat_vertex() {
    return vertex_glsl_opening() +
           "in vec4 omrin_Position;\nuniform mat4 omrin_ModelViewProjectionMatrix;\n"
           "void main() { gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position; }\n";
}

std::string flat_pixel() {
    return pixel_glsl_opening() + "void main() { color = vec4(1.0); }\n";
}

class SteadyFrame : public GlTest {
protected:
    SteadyFrame() {
        // The temporary strings live until the end of this full statement, which is as long as the
        // call needs their c_str() pointers.
        program = GpuProgramMgr::get().create_gpu_program_from_shaders(renderer, flat_vertex().c_str(),
                                                                       flat_pixel().c_str(), nullptr, nullptr,
                                                                       nullptr, nullptr, "flat");
        material = MaterialMgr::get().create_material("flat");
        material->set_gpu_program(program);

        // Boxes that share a store, each binding the material, and one of its own bound by the host.
        auto* group = new Object;
        scene.add_node(group);
        auto* first = new MeshBox;
        first->set_build_params(1, 1, 1, 1, 1, 1);
        first->add_material(material);
        group->add_child(first);
        boxes.push_back(first);
        for (int k = 1; k < 4; ++k) {
            auto* shared = new Mesh;
            // Three meshes draw from the first box's data instead of building their own.
            shared->share_mesh_data(renderer, first);
            shared->add_material(material);
            group->add_child(shared);
            boxes.push_back(shared);
        }
        group->build();

        camera = scene.camera_create();
        camera->build_projection_persp(60, 1, 1, 100);
        camera->set_viewport(0, 0, width, height);
    }

    ~SteadyFrame() override {
        // Users go before what they use: the program is unbound, then the scene's boxes are
        // released, then their material, then the program the material holds.
        renderer->gpu_program_unbind();
        scene.cleanup(renderer);
        scene.get_root()->release(renderer);
        MaterialMgr::get().release_resource(renderer, material);
        GpuProgramMgr::get().release_resource(renderer, program);
    }

    /// Moves every box and draws the scene. The camera stands at (0, 0, 10), looking down -Z.
    void frame(float shift) {
        // Spaced 1.2 apart, the boxes stand at -1.2, 0, 1.2 and 2.4 plus the shift. Box 1
        // therefore covers the middle of the window for the small shifts used here.
        for (size_t k = 0; k < boxes.size(); ++k) boxes[k]->set_position((float(k) - 1) * 1.2f + shift, 0, 5);
        EXPECT_TRUE(scene_renderer.render_scene(renderer, &scene, camera));
    }

    GpuProgram* program = nullptr;
    Material* material = nullptr;
    Scene scene;
    std::vector<Mesh*> boxes;
    Camera* camera = nullptr;
    SceneRenderer scene_renderer;
};

TEST_F(SteadyFrame, MovingAndDrawingTheSceneAllocatesNothing) {
    ASSERT_NE(program, nullptr);
    // Proves that the counter works at all; a dead one would also report 0 below.
    ASSERT_GT(allocations_of([] { delete new int(1); }), 0) << "the counter sees the library's allocations";

    // The first frames upload the store and look the uniforms up.
    frame(0);
    frame(0.1f);
    // A new shift each time makes the transforms change, so the measured frame does the work of a
    // moving scene.
    EXPECT_EQ(allocations_of([&] { frame(0.2f); }), 0);
    // Drawing nothing would allocate nothing either, so the picture is checked as well.
    EXPECT_EQ(read().pixel(width / 2, height / 2), white) << "the boxes were drawn";

    program->bind(renderer);
    EXPECT_EQ(allocations_of([&] { frame(0.3f); }), 0) << "with the program bound by the host";
}

} // namespace
} // namespace omrin::test
