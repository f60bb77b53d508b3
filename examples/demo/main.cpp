// A host of the library: a window of its own, the built-in renderer, and a scene drawn in it until the window
// is closed or Escape is pressed, or for the seconds asked for. The last frame is saved as a picture.
//
//     demo [--seconds S] [--picture FILE] [--model FILE] [--core]
//
// A model file (OBJ or 3DS) takes the place of the vase; --core asks for a core-profile context.
#include "overlay.h"
#include "stage.h"

#include <omrin/omrin.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool window_open = true;
int window_width = 640;
int window_height = 360;
bool resized = false;

LRESULT CALLBACK on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        // The window stays until the last frame has been read from it.
        window_open = false;
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) window_open = false;
        return 0;
    case WM_SIZE:
        // A minimised window is 0 by 0: keep drawing at the old size.
        if (LOWORD(lparam) > 0 && HIWORD(lparam) > 0) {
            window_width = LOWORD(lparam);
            window_height = HIWORD(lparam);
            resized = true;
        }
        return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

HWND open_window() {
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = on_message;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = "omrin demo";
    RegisterClassA(&window_class);

    RECT frame{0, 0, window_width, window_height};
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

// A folder among the user's temporary files for what the demo makes at start-up, ending with a separator.
// It is this process's own, so that demos running side by side never read each other's half-written files.
std::string make_asset_folder() {
    char temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temp, temp);
    std::string folder = length > 0 && length < sizeof temp ? std::string(temp) : std::string(".\\");
    folder += "omrin-demo-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void remove_asset_folder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The log is named after the picture, so that demos running side by side keep their logs apart.
std::string log_name(const std::string& picture) {
    const size_t dot = picture.find_last_of('.');
    const size_t slash = picture.find_last_of("/\\");
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? picture.substr(0, dot) : picture) + ".log";
}

// "OpenGL 4.5 on llvmpipe": the version and the driver's name, without their details.
std::string context_name(omrin::Renderer* renderer) {
    std::string name = renderer->get_gl_renderer();
    name = name.substr(0, name.find(" ("));
    return "OpenGL " + std::to_string(renderer->get_gl_version_major()) + "." +
           std::to_string(renderer->get_gl_version_minor()) + " on " + name;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    const char* picture = "demo.jpg";
    const char* model_file = nullptr;
    bool core = false;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--core") == 0) core = true;
        if (!has_value) continue;
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--picture") == 0)
            picture = argv[++i];
        else if (std::strcmp(argv[i], "--model") == 0)
            model_file = argv[++i];
    }

    HWND handle = open_window();
    if (!handle) {
        std::fprintf(stderr, "demo: no window could be opened\n");
        return 1;
    }

    omrin::core::start(log_name(picture).c_str(), true);
    omrin::Renderer* renderer = omrin::Kernel::get()->load_core_opengl_renderer_plugin(true);
    renderer->initialize();
    omrin::RenderWindow* window = renderer->render_window_create();
    // Multisample formats tend to come with 24 depth bits only.
    omrin::RenderWindow_ExtraData params;
    params.depth_bits = 24;
    if (core) {
        params.gl_major = 3;
        params.core_profile = true;
    }
    if (!window->create(nullptr, &handle, window_width, window_height, "4X MSAA", nullptr, &params) ||
        !renderer->start()) {
        std::fprintf(stderr, "demo: the driver gave no OpenGL context\n");
        omrin::core::stop();
        DestroyWindow(handle);
        return 1;
    }
    std::printf("demo: %s on %s\n", renderer->get_gl_version(), renderer->get_gl_renderer());
    window->set_vsync(true);

    Stage stage;
    Overlay overlay;
    const std::string assets = make_asset_folder();
    const bool ready =
        stage.create(renderer, assets, model_file, window_width, window_height) &&
        overlay.create(renderer, "omrin  -  " + context_name(renderer), window_width, window_height);

    omrin::Timer timer;
    bool pictured = false;
    int frames = 0;
    double rate = 0, rate_since = 0;
    int rate_frames = 0;
    while (ready) {
        pump_messages();
        const double now = timer.getMilliseconds() / 1000.0;
        const bool last = (seconds > 0 && now >= seconds) || !window_open;
        if (resized) {
            window->update_size(window_width, window_height);
            stage.resize(window_width, window_height);
            overlay.resize(window_width, window_height);
            resized = false;
        }
        // Frames a second, counted over the last half second.
        if (now - rate_since >= 0.5) {
            rate = rate_frames / (now - rate_since);
            rate_since = now;
            rate_frames = 0;
        }

        stage.draw(now);
        overlay.draw(stage.get_camera(), stage.get_bounce(), rate);
        // The back buffer is read before it is shown.
        if (last) pictured = omrin::TextureMgr::get().do_screenshot(renderer, picture);
        window->swap_buffers();
        ++frames;
        ++rate_frames;
        if (last) break;
    }

    if (ready) {
        std::printf("demo: %d frames in %.1f s\n", frames, timer.getMilliseconds() / 1000.0);
        if (pictured)
            std::printf("demo: the last frame is in %s\n", picture);
        else
            std::printf("demo: the last frame could not be written to %s\n", picture);
    }
    overlay.destroy();
    stage.destroy();
    remove_asset_folder(assets);
    omrin::core::stop("demo: done");
    DestroyWindow(handle);
    return ready && pictured ? 0 : 1;
}
