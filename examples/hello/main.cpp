// A first host: a window, the built-in OpenGL renderer, and a box that turns, coloured by the way its faces
// point. The last frame is saved to hello.jpg.
//
//     hello [FRAMES]
#include <omrin/omrin.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

using namespace omrin;

// GLSL 1.20, which every context of the default kind compiles. The omrin_ names are filled in by the library.
const char* vertex_shader = "#version 120\n"
                            "attribute vec4 omrin_Position;\n"
                            "attribute vec4 omrin_Normal;\n"
                            "uniform mat4 omrin_ModelViewProjectionMatrix;\n"
                            "varying vec3 normal;\n"
                            "void main() {\n"
                            "    gl_Position = omrin_ModelViewProjectionMatrix * omrin_Position;\n"
                            "    normal = omrin_Normal.xyz;\n"
                            "}\n";
const char* pixel_shader = "#version 120\n"
                           "varying vec3 normal;\n"
                           "void main() { gl_FragColor = vec4(0.5 + 0.5 * normalize(normal), 1.0); }\n";

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;

    // Any window of the host's will do. The library draws on it and leaves the rest to the host.
    HWND handle = CreateWindowA("STATIC", "hello omrin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, 640, 480, nullptr, nullptr, nullptr, nullptr);
    RECT inside{};
    GetClientRect(handle, &inside);
    const int width = inside.right, height = inside.bottom;

    core::start("hello.log", true);
    Renderer* renderer = Kernel::get()->load_core_opengl_renderer_plugin(true);
    renderer->initialize();
    RenderWindow* window = renderer->render_window_create();
    if (!handle || !window->create(nullptr, &handle, width, height, nullptr, nullptr, nullptr) ||
        !renderer->start()) {
        std::fprintf(stderr, "hello: no OpenGL window\n");
        core::stop();
        return 1;
    }
    window->set_vsync(true);

    // A material with a GPU program, on a box, in a scene, seen by a camera.
    GpuProgram* program = GpuProgramMgr::get().create_gpu_program_from_shaders(
        renderer, vertex_shader, pixel_shader, nullptr, nullptr, nullptr, nullptr, "normals");
    Material* material = MaterialMgr::get().create_material("normals");
    material->set_gpu_program(program);

    Scene* scene = SceneMgr::get()->create_scene();
    auto* group = new Object; // the scene draws the objects at its root, and the meshes below them
    scene->add_node(group);
    auto* box = new MeshBox;
    box->set_build_params(1, 1, 1, 1, 1, 1);
    box->add_material(material);
    group->add_child(box);
    group->build();

    Camera* camera = scene->camera_create();
    camera->build_projection_persp(45, float(width) / height, 0.1f, 100);
    camera->set_view_params(vec4(0, 1, 3, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    camera->set_viewport(0, 0, width, height);
    SceneRenderer drawer;
    bool saved = false;

    for (int frame = 0; frame < frames && IsWindow(handle); ++frame) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);

        box->set_orientation_euler_xyz(0, 30 + frame * 0.5f, 0);
        renderer->clear_color_depth_buffers(vec4(0.1f, 0.1f, 0.15f, 1), 1);
        drawer.render_scene(renderer, scene, camera);
        // The back buffer is read before it is shown.
        if (frame == frames - 1) saved = TextureMgr::get().do_screenshot(renderer, "hello.jpg");
        window->swap_buffers();
    }

    scene->cleanup(renderer);
    SceneMgr::get()->kill_scene(renderer, scene);
    MaterialMgr::get().release_resource(renderer, material);
    GpuProgramMgr::get().release_resource(renderer, program);
    core::stop("hello: done");
    DestroyWindow(handle);
    std::printf(saved ? "hello: the last frame is in hello.jpg\n" : "hello: no picture was saved\n");
    return saved ? 0 : 1;
}
