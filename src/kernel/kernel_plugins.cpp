// The kernel's handling of plug-ins in general, and its search path.
#include <omrin/kernel/kernel.h>

#include "core/checked.h"
#include "kernel/kernel_data.h"
#include "renderer/opengl/renderer_opengl.h"

#include <omrin/core/log.h>
#include <omrin/core/plugin_mgr.h>
#include <omrin/gpu/image_codec_stb.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/loaders/loader_3d.h>
#include <omrin/loaders/loader_3ds.h>
#include <omrin/loaders/loader_obj.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace omrin {
namespace {

// How start-up makes each built-in model loader, in the order of `CoreLoader`.
template <typename Loader>
Loader3D* make_loader() {
    return new Loader;
}
using MakeLoader = Loader3D* (*)();
// Each maker's position is the slot that load_core_plugins fills in core_loaders, so the two
// orders must agree. Too few entries would still compile and leave a null function pointer, which
// the start-up loop would call.
constexpr std::array<MakeLoader, core_loader_count> core_loader_makers = {
    make_loader<Loader3D_Lib3ds>, make_loader<Loader3D_OBJ>, make_loader<Loader3D_OBJ_V2>};

// Directory and file name are joined as they stand, so an entry must bring its own separator:
// "plugins/" and "a.so" give "plugins/a.so". The first directory that yields a positive id wins,
// and the manager's current directory stays at the last one tried. An empty list gives null.
Plugin* load_from_first_of(const std::vector<std::string>& directories, const char* filename, bool force) {
    PluginMgr* plugins = PluginMgr::get();
    for (const std::string& directory : directories) {
        plugins->set_current_plugin_dir(directory.c_str());
        const int id = plugins->load_plugin((directory + filename).c_str(), force);
        if (id > 0) return plugins->get_plugin(id);
    }
    return nullptr;
}

Plugin* load_directly(const char* filename, bool force) {
    Plugin* plugin = PluginMgr::get()->get_plugin(PluginMgr::get()->load_plugin(filename, force));
    if (!plugin) LogMgr::get().tracef_debug("omrin::Kernel - Plugin (%s) not loaded.", filename);
    return plugin;
}

// What each step returns is dropped, so one plug-in's failure neither stops the walk nor shows in
// the result.
bool call_on_every_plugin(bool (Plugin::*step)()) {
    for (size_t i = 0; Plugin* plugin = PluginMgr::get()->get_plugin_by_index(i); ++i) (plugin->*step)();
    return true;
}

// Lists a plug-in made here and brings it to life, as start-up does with each of its own. One that cannot be
// listed is deleted, and the result is null.
template <typename Made>
Made* start_core_plugin(Kernel& kernel, Made* plugin) {
    // Until the insertion succeeds the plug-in still belongs to this function, which is why only
    // the failing branch releases it.
    if (!kernel.insert_core_plugin(plugin)) {
        plugin->release();
        return nullptr;
    }
    plugin->initialize();
    plugin->start();
    return plugin;
}

} // namespace

// Has to run before the plug-in is unloaded, or the slot would keep a dangling pointer. An emptied
// slot also lets load_core_plugins make that loader again.
void KernelData::forget_core_loader(const Plugin* plugin) {
    for (Loader3D*& loader : core_loaders) {
        if (loader && loader == plugin) loader = nullptr;
    }
}

// Read only when init_texture_mgr_core_image_plugins runs, so a later change does not affect a
// codec that is already listed.
void Kernel::core_plugin_set_loading_state_stb(bool state) {
    data_->load_stb = state;
}

bool Kernel::load_core_plugins() {
    for (size_t i = 0; i < core_loader_count; ++i) {
        Loader3D*& loader = data_->core_loaders[i];
        // A filled slot is kept, so a repeated call makes only the loaders that are missing. One
        // that failed left null here and is tried again.
        if (loader) continue;
        loader = start_core_plugin(*this, core_loader_makers[i]());
    }
    return true;
}

bool Kernel::init_texture_mgr_core_image_plugins() {
    // The codec is listed before the registration below, so that it is already among the plug-ins
    // by then.
    if (data_->load_stb) start_core_plugin(*this, new ImageCodecStb());
    TextureMgr::get().register_all_image_codec_plugins();
    return true;
}

// On failure the plug-in is not deleted: the caller still owns it and has to release it.
bool Kernel::insert_core_plugin(Plugin* plugin) {
    if (!plugin) return false;
    plugin->set_core_plugin_state(true);
    if (!PluginMgr::get()->insert_plugin(plugin)) return false;
    LogMgr::get().tracef_debug("Core plugin (%s::%d) loaded ok.", plugin->get_name(), plugin->get_id());
    LogMgr::get().tracef_debug("%s: %s. By %s", plugin->get_name(), plugin->get_description(),
                               plugin->get_author());
    return true;
}

// A renderer created here is listed but neither initialized nor started. Without `create`, the
// first listed renderer marked as core is returned, or null if there is none.
Renderer* Kernel::load_core_opengl_renderer_plugin(bool create) {
    if (create) {
        auto* renderer = new RendererOpenGL();
        if (insert_core_plugin(renderer)) return renderer;
        renderer->release();
        return nullptr;
    }
    for (size_t i = 0; Plugin* plugin = PluginMgr::get()->get_plugin_by_type(PLUGIN_TYPE_RENDERER, i); ++i) {
        if (plugin->get_core_plugin_state()) return dynamic_cast<Renderer*>(plugin);
    }
    return nullptr;
}

Plugin* Kernel::load_plugin(const char* filename, bool force, bool use_search_path) {
    if (!filename) return nullptr;
    Plugin* plugin = use_search_path ? load_from_first_of(data_->plugin_search_path, filename, force)
                                     : load_directly(filename, force);
    if (!plugin) return nullptr;
    // Clearing the mark keeps a renderer loaded from a file from being taken for the core one in
    // load_core_opengl_renderer_plugin.
    plugin->set_core_plugin_state(false);
    LogMgr::get().tracef("%s: %s. By %s", plugin->get_name(), plugin->get_description(),
                         plugin->get_author());
    return plugin;
}

Plugin* Kernel::get_plugin(int id) const {
    return PluginMgr::get()->get_plugin(id);
}

// An unknown id gives -1; otherwise the manager's own result is passed on.
int Kernel::unload_plugin(int id) {
    Plugin* plugin = PluginMgr::get()->get_plugin(id);
    if (!plugin) return -1;
    data_->forget_core_loader(plugin);
    return PluginMgr::get()->unload_plugin(plugin);
}

// Goes through the id so that the loader slot is cleared here too. The pointer must still be
// alive, since its id is read; null gives 0.
int Kernel::unload_plugin(Plugin* plugin) {
    return plugin ? unload_plugin(plugin->get_id()) : 0;
}

bool Kernel::initialize_all_plugins() {
    return call_on_every_plugin(&Plugin::initialize);
}

bool Kernel::start_all_plugins() {
    return call_on_every_plugin(&Plugin::start);
}

bool Kernel::stop_all_plugins() {
    return call_on_every_plugin(&Plugin::stop);
}

bool Kernel::terminate_all_plugins() {
    return call_on_every_plugin(&Plugin::terminate);
}

bool Kernel::unload_all_plugins() {
    // Emptied first, as the loaders go with the rest; load_core_plugins can then make new ones.
    data_->core_loaders = {};
    PluginMgr::get()->unload_all_plugins();
    return true;
}

Texture* Kernel::create_color_texture_from_render_target(RenderTarget* target, size_t index) {
    return target ? TextureMgr::get().create_color_texture_from_render_target(target, index) : nullptr;
}

Texture* Kernel::create_depth_texture_from_render_target(RenderTarget* target) {
    return target ? TextureMgr::get().create_depth_texture_from_render_target(target) : nullptr;
}

// The text is stored unchanged and duplicates are kept. False means a null directory or a failed
// allocation.
bool Kernel::plugin_search_path_add_dir(const char* directory) {
    return directory && try_allocate([&] { data_->plugin_search_path.emplace_back(directory); });
}

bool Kernel::plugin_search_path_remove_dir(const char* directory) {
    if (!directory) return false;
    std::vector<std::string>& path = data_->plugin_search_path;
    // Matches the exact text and removes only the first such entry, so a directory added twice is
    // still searched once.
    const auto entry = std::find(path.begin(), path.end(), directory);
    if (entry == path.end()) return false;
    path.erase(entry);
    return true;
}

bool Kernel::plugin_search_path_clear() {
    data_->plugin_search_path.clear();
    return true;
}

bool Kernel::plugin_search_path_get(char* buffer, size_t size) const {
    if (!buffer || size == 0) return false;
    // Written in place, so that it needs no memory of its own.
    size_t length = 0;
    const auto append = [&](std::string_view text) {
        // One byte is held back for the terminator, and length never passes size - 1, so the
        // subtraction cannot wrap. With size 8 and the entries "bin/" and "lib/", the buffer ends
        // up as "bin/;li": text that does not fit is cut, and the result is still true.
        const size_t taken = std::min(text.size(), size - 1 - length);
        std::memcpy(buffer + length, text.data(), taken);
        length += taken;
    };
    for (const std::string& directory : data_->plugin_search_path) {
        append(directory);
        append(";");
    }
    buffer[length] = '\0';
    return true;
}

} // namespace omrin
