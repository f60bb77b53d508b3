/*
 * Opens a window's drawing surface, gives it an OpenGL context, and records that context's version
 * and extension names. `create` closes what was open, opens the surface, makes the context and
 * then makes it current, because the version and extension queries answer only for the current
 * context. Platform work goes to `context_`, while `context_created_` tells `make_current` whether
 * there is a context to switch. The extension names stay cached until they are freed, which
 * `destroy` also does.
 */
#include "renderer/opengl/render_window_opengl.h"

#include "renderer/opengl/gl.h"

#include <omrin/core/log.h>

#include <algorithm>
#include <string_view>

namespace omrin {
namespace {

// The match is exact, case included: "4X MSAA" gives 4, while null, "4x msaa" and "16X MSAA" give
// 0.
int samples_from_text(const char* msaa) {
    constexpr std::pair<std::string_view, int> requests[] = {
        {"Off", 0}, {"2X MSAA", 2}, {"4X MSAA", 4}, {"8X MSAA", 8}};
    for (const auto& [text, samples] : requests)
        if (msaa && text == msaa) return samples;
    return 0;
}

// Leading, doubled and trailing spaces yield no empty names: "A  B " gives "A" and "B". A name of
// more than 127 characters is cut to its first 127, and the rest of it is skipped.
std::vector<std::string> split_extension_names(std::string_view text) {
    constexpr size_t longest_name = 127;
    std::vector<std::string> names;
    while (!text.empty()) {
        // With no space left, `find` gives npos, the largest size_t, and `min` turns that into the
        // rest of the text.
        const size_t length = std::min(text.find(' '), text.size());
        if (length > 0) names.emplace_back(text.substr(0, std::min(length, longest_name)));
        // Drops the space along with the name. After the last name, length + 1 is one past the
        // end, and `remove_prefix` must not be given more than the size.
        text.remove_prefix(std::min(length + 1, text.size()));
    }
    return names;
}

// A core context has only the indexed query. An old one may export it too, yet refuses it.
GLExtensionList read_gl_extensions() {
    GLExtensionList list;
    const auto get_string = reinterpret_cast<PFNGLGETSTRINGIPROC>(gl_get_proc_address("glGetStringi"));
    if (get_string && current_gl_version().major >= 3) {
        glGetIntegerv(GL_NUM_EXTENSIONS, &list.gl_count);
        // The bound is copied because the body lowers `gl_count`. Testing against that instead
        // would end the loop before the last names were read.
        for (int i = 0, count = list.gl_count; i < count; ++i) {
            const auto* name = reinterpret_cast<const char*>(get_string(GL_EXTENSIONS, i));
            // `rfind` at position 0 matches only a prefix. WGL names stay in the list but are not
            // counted as OpenGL's: with 300 names, 4 of them WGL, `gl_count` ends at 296.
            if (name && list.names.emplace_back(name).rfind("WGL", 0) == 0) --list.gl_count;
        }
    } else if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
        list.names = split_extension_names(text);
        list.gl_count = static_cast<int>(list.names.size());
    }
    return list;
}

} // namespace

bool RenderWindowOpenGL::create(void*, WindowHandle* window, int width, int height, const char* msaa,
                                RenderWindow* share_with, RenderWindow_ExtraData* params) {
    // Also empties the extension list. With the old names still there, `update_extensions_list`
    // would return early and keep them for the new context.
    destroy();
    update_size(width, height);
    const RenderWindow_ExtraData wanted = params ? *params : RenderWindow_ExtraData();
    // The order matters: no surface without a window, and no context without a surface. A window
    // told to share with itself shares with none, as its old context has just been closed.
    context_created_ = window &&
                       context_.open_surface(*window, width, height, samples_from_text(msaa), wanted) &&
                       create_context(share_with == this ? nullptr : share_with, wanted);
    if (!make_current(true)) return false;

    version_ = current_gl_version();
    // For any other major version `api_version_` keeps its value, which starts as 2.
    if (version_.major >= 2 && version_.major <= 4) api_version_ = version_.major;
    update_extensions_list();
    return true;
}

// It takes a plain context to learn the driver's version, and to reach the call that makes a better one.
bool RenderWindowOpenGL::create_context(RenderWindow* share_with, const RenderWindow_ExtraData& params) {
    if (!context_.create_plain() || !context_.make_current(true)) return false;

    const GlVersion offered = current_gl_version();
    // Up to 2.x the plain context is the one to keep, and a request to share is refused.
    if (offered.major <= 2) {
        if (!share_with) return true;
        LogMgr::get().trace_warning(
            "OpenGL context sharing based on wglShareLists no longer supported. Context sharing requires OpenGL3+ support and wglCreateContextAttribsARB().");
        return false;
    }
    // The plain context also stays when nobody shares and the caller asks for a major version
    // below 3. Sharing goes on to the versioned call even if `gl_major` is 2.
    if ((!share_with && params.gl_major < 3) || !context_.can_create_versioned()) return true;

    // If the versioned context is refused, a plain one is made in its place, so this is false only
    // when both fail.
    const bool created = context_.create_versioned(
                             offered, params, share_with ? *share_with->get_gl_context_ptr() : nullptr) ||
                         context_.create_plain();
    LogMgr::get().trace_debug("6");
    return created;
}

bool RenderWindowOpenGL::destroy() {
    free_extensions_list();
    // From here `make_current` does nothing and returns false, until a later `create` succeeds.
    context_created_ = false;
    return context_.close();
}

// The result says whether the window has a context, not how the switch itself went.
bool RenderWindowOpenGL::make_current(bool current) {
    if (context_created_) context_.make_current(current);
    return context_created_;
}

bool RenderWindowOpenGL::save_current_context() {
    context_.save_current();
    return true;
}

bool RenderWindowOpenGL::restore_saved_context() {
    context_.restore_saved();
    return true;
}

// `other` is tested before its handle is read, and this window needs a context of its own before
// it can share.
bool RenderWindowOpenGL::share_lists(RenderWindow* other) {
    return other && *context_.handle() && context_.share_lists(*other->get_gl_context_ptr());
}

// The stored version is tried first. If it is unknown or too low, the context that is current now
// is asked, so a yes may come from there.
bool RenderWindowOpenGL::check_gl_version(int major, int minor) {
    return (get_gl_version_numbers(nullptr, nullptr) && version_.at_least(major, minor)) ||
           (gl_context_is_current() && current_gl_version().at_least(major, minor));
}

// Major 0 stands for unknown. The first call with a context current fills `version_`, and later
// calls return that without asking OpenGL. Either pointer may be null, and on failure neither is
// written.
bool RenderWindowOpenGL::get_gl_version_numbers(int* major, int* minor) {
    if (version_.major == 0) version_ = current_gl_version();
    if (version_.major == 0) return false;
    if (major) *major = version_.major;
    if (minor) *minor = version_.minor;
    return true;
}

// Compares whole names, case included, so a name that is merely the beginning of a longer one does
// not match. Null gives false.
bool RenderWindowOpenGL::is_extension_supported(const char* name) {
    const auto& names = extensions_.names;
    return name && std::find(names.begin(), names.end(), name) != names.end();
}

// A list that already has names is left as it is: call `free_extensions_list` first to read it
// afresh.
bool RenderWindowOpenGL::update_extensions_list() {
    if (!extensions_.names.empty()) return true;
    if (!gl_context_is_current()) return false;

    extensions_ = read_gl_extensions();
    if (extensions_.names.empty()) return false;
    // A WGL name may already have come with OpenGL's own, so each is looked up before it is added.
    // The lookup also sees the names added by earlier passes.
    for (std::string& name : split_extension_names(context_.extensions()))
        if (!is_extension_supported(name.c_str())) extensions_.names.push_back(std::move(name));
    // The remainder counts WGL names from both sources. Take 300 names from OpenGL, 4 of them WGL,
    // and 50 from the window system that include those 4: the list holds 346, `gl_count` is 296,
    // and this gives 50.
    extensions_.wgl_count = get_num_extensions() - extensions_.gl_count;
    return true;
}

bool RenderWindowOpenGL::free_extensions_list() {
    extensions_.names.clear();
    return true;
}

// The pointer leads into the list, so it holds only until the list is cleared or refilled.
const char* RenderWindowOpenGL::get_extension_name(int index) {
    return index >= 0 && index < get_num_extensions() ? extensions_.names[index].c_str() : nullptr;
}

} // namespace omrin
