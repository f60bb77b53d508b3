// The smallest host: a window of its own, the built-in renderer, a few seconds of frames, and a picture of
// the last one. It shows the ready-made shapes, or the OBJ or 3DS file given to it.
//
//     demo [--seconds S] [--picture FILE] [--model FILE]
#include "aid_show.h"
#include "model_show.h"
#include "shape_show.h"

#include <omrin/omrin.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int width = 640;
constexpr int height = 360;

bool window_open = true;

LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) window_open = false;
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND open_window() {
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = on_message;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = "omrin demo";
    RegisterClassA(&window_class);

    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA(window_class.lpszClassName, "omrin demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                         nullptr, nullptr, window_class.hInstance, nullptr);
}

void pump_messages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A slow walk around the colour wheel, kept dark enough for text over it to stay readable.
omrin::vec4 color_at(double seconds) {
    const auto channel = [&](double phase) {
        return static_cast<float>(0.35 + 0.25 * std::sin(seconds * 0.8 + phase));
    };
    return {channel(0), channel(2.1), channel(4.2), 1};
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    const char* picture = "demo.jpg";
    const char* model_file = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--picture") == 0) picture = argv[i + 1];
        if (std::strcmp(argv[i], "--model") == 0) model_file = argv[i + 1];
    }

    HWND handle = open_window();
    if (!handle) {
        std::fprintf(stderr, "demo: no window could be opened\n");
        return 1;
    }

    omrin::core::start("demo.log", true);
    omrin::Renderer* renderer = omrin::Kernel::get()->load_core_opengl_renderer_plugin(true);
    renderer->initialize();
    omrin::RenderWindow* window = renderer->render_window_create();
    // Multisample formats tend to come with 24 depth bits only.
    omrin::RenderWindow_ExtraData params;
    params.depth_bits = 24;
    if (!window->create(nullptr, &handle, width, height, "4X MSAA", nullptr, &params) || !renderer->start()) {
        std::fprintf(stderr, "demo: the driver gave no OpenGL context\n");
        omrin::core::stop();
        return 1;
    }
    std::printf("demo: %s on %s\n", renderer->get_gl_version(), renderer->get_gl_renderer());
    window->set_vsync(true);

    ShapeShow shapes;
    ModelShow model;
    if (model_file) {
        if (!model.create(renderer, width, height, model_file)) {
            model.destroy();
            omrin::core::stop();
            DestroyWindow(handle);
            return 1;
        }
    } else if (!shapes.create(renderer, width, height)) {
        std::fprintf(stderr, "demo: the shapes' program did not build\n");
    }
    AidShow aids;
    if (!aids.create(renderer, window, width, height))
        std::fprintf(stderr, "demo: the aids' program did not build\n");

    omrin::Timer timer;
    bool pictured = false;
    int frames = 0;
    while (window_open) {
        pump_messages();
        const double now = timer.getMilliseconds() / 1000.0;
        const bool last = now >= seconds || !window_open;

        renderer->set_viewport(0, 0, width, height);
        renderer->clear_color_depth_buffers(color_at(now), 1);
        shapes.draw(now);
        model.draw(now);
        aids.draw(now);
        // The back buffer is read before it is shown.
        if (last) pictured = omrin::TextureMgr::get().do_screenshot(renderer, picture);
        window->swap_buffers();
        ++frames;
        if (last) break;
    }

    std::printf("demo: %d frames in %.1f s\n", frames, timer.getMilliseconds() / 1000.0);
    if (pictured)
        std::printf("demo: the last frame is in %s\n", picture);
    else
        std::printf("demo: the last frame could not be written to %s\n", picture);
    shapes.destroy();
    model.destroy();
    aids.destroy();
    omrin::core::stop("demo: done");
    DestroyWindow(handle);
    return 0;
}
