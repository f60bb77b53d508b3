// The OpenGL renderer's life cycle, and the windows and targets that it owns.
#include "renderer/opengl/renderer_opengl.h"

#include "core/built_in_plugin.h"
#include "renderer/opengl/gl_helpers.h"
#include "renderer/opengl/render_target_opengl.h"
#include "renderer/opengl/render_window_opengl.h"

#include <omrin/core/log.h>

#include <algorithm>
#include <cstring>

namespace omrin {
namespace {

// Profiles came with 3.2, and not every driver names the compatibility profile in its version text. Before
// that, only 3.1 may lack the fixed pipeline.
bool is_core_profile(GlVersion version, const char* version_text) {
    if (!version.at_least(3, 1)) return false;
    // The first letter is left out so that both "Compatibility" and "compatibility" match. A
    // version without profiles counts as core unless its text says so.
    if (!version.has_profiles()) return std::strstr(version_text, "ompatibility") == nullptr;
    // The mask is a set of bits, so the core bit is tested on its own.
    return (get_gl_integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// Compares addresses only and never looks inside `wanted`. Null, or an object that the list does
// not own, gives the end iterator.
template <class Owned, class Base>
auto find_owned(std::vector<std::unique_ptr<Owned>>& list, const Base* wanted) {
    return std::find_if(list.begin(), list.end(), [=](const auto& owned) { return owned.get() == wanted; });
}

} // namespace

// Needs no context, as it only fills in the plugin's identity. OpenGL is first reached in `start`.
RendererOpenGL::RendererOpenGL() {
    set_name("OpenGL");
    set_description("OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
    set_author("The omrin authors");
    set_version(0, 1, 0);
    set_build_info(built_in_build_info());
    set_api_name("OpenGL");
    set_api_type(OMRIN_API3D_OPENGL);
}

RendererOpenGL::~RendererOpenGL() {
    // Targets first, while there may still be a context to delete their objects in. Once the renderer has
    // stopped they cannot, and the objects go with their contexts.
    render_target_kill_all();
    render_window_kill_all();
}

bool RendererOpenGL::start() {
    if (is_started()) return true;
    // Asked before anything else changes, so a failure leaves the function table and the plugin's
    // state as they were.
    if (!get_gl_version_numbers(&gl_version_major_, &gl_version_minor_)) return false;

    Plugin::start();
    update_thread();
    gl_.load(log_gl_functions_);
    gl_.core_profile = is_core_profile({gl_version_major_, gl_version_minor_}, get_gl_version());
    // Rectangle textures joined OpenGL itself in 3.1. On an older version `describe_driver` can
    // still turn this on from the extension.
    rectangle_textures_supported_ = version_at_least(3, 1);
    // The extension flags need a window to ask. Without one they keep their values, which are
    // false to begin with.
    if (RenderWindow* window = get_current_render_window()) describe_driver(*window);
    return reset_render_states();
}

// The flag is stored first because `start` passes it to `load`. If the renderer is already
// running, `start` returns at once and the flag waits for the next start.
bool RendererOpenGL::start_with_gl_func_log(bool log_gl_functions) {
    log_gl_functions_ = log_gl_functions;
    return start();
}

bool RendererOpenGL::stop() {
    // The targets refer to this same table, so they lose their OpenGL functions here too.
    gl_.clear();
    return Plugin::stop();
}

void RendererOpenGL::describe_driver(RenderWindow& window) {
    LogMgr& log = LogMgr::get();
    if (const char* version = get_gl_version()) log.tracef_debug("Renderer start(): GL_VERSION: %s", version);
    if (const char* name = get_gl_renderer()) log.tracef_debug("Renderer start(): GL_RENDERER: %s", name);

    shader_subroutine_supported_ = window.is_extension_supported("GL_ARB_shader_subroutine");
    s3tc_supported_ = window.is_extension_supported("GL_EXT_texture_compression_s3tc");
    bindless_supported_ = window.is_extension_supported("GL_ARB_bindless_texture");
    // Only ever turns the flag on: from 3.1 rectangle textures need no extension, so its absence
    // must not turn them off.
    if (window.is_extension_supported("GL_ARB_texture_rectangle")) rectangle_textures_supported_ = true;
    log.tracef_debug("Renderer start(): GL_EXT_texture_compression_s3tc supported: %s",
                     s3tc_supported_ ? "YES" : "NO");
    log.tracef_debug("Renderer start(): GL_ARB_shader_subroutine supported: %s",
                     shader_subroutine_supported_ ? "YES" : "NO");
}

// The new window becomes the current one but has no surface or context until its own `create` is
// called. The pointer stays good as the list grows, since only the owning `unique_ptr` moves.
RenderWindow* RendererOpenGL::render_window_create() {
    RenderWindow* window = render_windows_.emplace_back(std::make_unique<RenderWindowOpenGL>()).get();
    set_current_render_window(window);
    return window;
}

bool RendererOpenGL::render_window_kill(RenderWindow* window) {
    const auto found = find_owned(render_windows_, window);
    if (found == render_windows_.end()) return false;

    // Done before the window is deleted, so that the renderer is not left pointing at it. No other
    // window takes its place.
    if (get_current_render_window() == window) set_current_render_window(nullptr);
    window->destroy();
    render_windows_.erase(found);
    return true;
}

bool RendererOpenGL::render_window_kill_all() {
    while (!render_windows_.empty()) render_window_kill(render_windows_.front().get());
    return false;
}

// The target keeps references to `gl_` and `state_cache_`, so it must go before the renderer does,
// and the destructor sees to that.
RenderTarget* RendererOpenGL::render_target_create() {
    return render_targets_.emplace_back(std::make_unique<RenderTargetOpenGL>(gl_, state_cache_)).get();
}

// An unknown id gives null, which matches no owned target, so the result is false.
bool RendererOpenGL::render_target_kill_by_id(int id) {
    return render_target_kill(render_target_get_by_id(id));
}

bool RendererOpenGL::render_target_kill(RenderTarget* target) {
    const auto found = find_owned(render_targets_, target);
    // Nothing is called on `target` before this test, so null or another renderer's target is
    // turned away untouched.
    if (found == render_targets_.end()) return false;

    // Must come before the erase, because destroying the target does not delete its OpenGL
    // objects.
    target->release();
    render_targets_.erase(found);
    return true;
}

bool RendererOpenGL::render_target_kill_all() {
    for (const auto& target : render_targets_) target->release();
    render_targets_.clear();
    return false;
}

RenderTarget* RendererOpenGL::render_target_get_by_id(int id) const {
    for (const auto& target : render_targets_) {
        if (target->get_id() == id) return target.get();
    }
    return nullptr;
}

} // namespace omrin
