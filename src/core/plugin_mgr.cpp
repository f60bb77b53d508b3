/*
 * Loads plug-ins from libraries and keeps them in one list, in the order of insertion, which the
 * lookups search from the front. Loading runs from the filename search through the library and its
 * creation function to insert_plugin(), which takes a reference for the list. Unloading takes the
 * entry off the list first, then stops, terminates and releases the plug-in. remove_plugin() only
 * unlists it and drops that reference. The list has no lock of its own.
 */
#include <omrin/core/plugin_mgr.h>

#include "core/checked.h"
#include "core/plugin_library.h"
#include "platform/files.h"

#include <omrin/core/log.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace omrin {

struct PluginMgrData {
    std::vector<Plugin*> plugins;
    std::string plugin_dir;

    template <typename Matches>
    Plugin* find(Matches matches) const {
        const auto entry = std::find_if(plugins.begin(), plugins.end(), matches);
        return entry != plugins.end() ? *entry : nullptr;
    }

    Plugin* find_by_filename(const char* filename) const {
        // The comparison ends after this many characters, so two longer names that agree up to
        // there count as the same file.
        constexpr size_t stored_length = 1023;
        return find([=](const Plugin* plugin) {
            // Those created inside the process have no file, and must not answer to an empty name.
            return *filename != '\0' &&
                   std::strncmp(plugin->get_full_filename(), filename, stored_length) == 0;
        });
    }

    // Takes out the first matching entry and leaves the reference count alone: settling the list's
    // reference is up to the caller.
    bool unlist(const Plugin* plugin) {
        const auto entry = std::find(plugins.begin(), plugins.end(), plugin);
        if (entry == plugins.end()) return false;
        plugins.erase(entry);
        return true;
    }

    // The line for a plug-in that survives takes its name, its id and its count.
    int unload(Plugin& plugin, const char* still_referenced_format) {
        // Name and id are copied now, because the plug-in may be gone after release() and the log
        // lines still need them.
        const std::string name = plugin.get_name();
        const int id = plugin.get_id();
        // Unlisting comes before stop(), so that code run by stop() or terminate() no longer finds
        // this plug-in in the list and cannot unload it a second time through a lookup.
        unlist(&plugin);
        plugin.stop();
        plugin.terminate();
        const int remaining = plugin.release();
        if (remaining == 0) {
            LogMgr::get().tracef_debug("plugin %s (%d) unloaded.", name.c_str(), id);
        } else {
            LogMgr::get().tracef_debug(still_referenced_format, name.c_str(), id, remaining);
        }
        return remaining;
    }
};

namespace {

void* load_library_in(const std::string& directory, const char* filename) {
    if (directory.empty()) return platform::load_library(filename);

    // "plugins/x.dll" would name another file from within "plugins/", so it is resolved before going there.
    const bool names_the_directory = std::strncmp(filename, directory.c_str(), directory.size()) == 0;
    const std::string resolved = names_the_directory ? platform::resolve_path(filename) : "";

    // The current directory belongs to the whole process, so its full path is noted first and put
    // back whether or not the library loads. A relative path would no longer lead back after the
    // change.
    const std::string previous_directory = platform::resolve_path(".");
    platform::set_current_directory(directory.c_str());
    void* library = platform::load_library(resolved.empty() ? filename : resolved.c_str());
    platform::set_current_directory(previous_directory.c_str());
    return library;
}

// Null means that the library has no creation function or that the function gave nothing. The
// library stays open in both cases, and the caller has to unload it.
Plugin* create_plugin(void* library, const char* filename) {
    const auto create = find_create_function(library);
    if (!create) {
        LogMgr::get().tracef_error("omrin PluginMgr - unable to call the creation function of plugin: %s",
                                   filename);
        return nullptr;
    }
    Plugin* plugin = create();
    if (!plugin)
        LogMgr::get().tracef_error("omrin PluginMgr - plugin creation failed for plugin: %s", filename);
    return plugin;
}

} // namespace

PluginMgr::PluginMgr() : data_(std::make_unique<PluginMgrData>()) {}

PluginMgr::~PluginMgr() = default;

PluginMgr* PluginMgr::get() {
    // Created on the first call and never deleted, so the manager can still be used while static
    // objects are being destroyed.
    static auto* const instance = new PluginMgr();
    return instance;
}

size_t PluginMgr::get_num_plugins() const {
    return data_->plugins.size();
}

Plugin* PluginMgr::get_plugin_by_index(size_t index) const {
    return index < data_->plugins.size() ? data_->plugins[index] : nullptr;
}

Plugin* PluginMgr::get_plugin(int id) const {
    return data_->find([id](const Plugin* plugin) { return plugin->get_id() == id; });
}

size_t PluginMgr::get_num_plugins_by_type(PLUGIN_TYPE type) const {
    const std::vector<Plugin*>& plugins = data_->plugins;
    return static_cast<size_t>(std::count_if(
        plugins.begin(), plugins.end(), [type](const Plugin* plugin) { return plugin->get_type() == type; }));
}

Plugin* PluginMgr::get_plugin_by_type(PLUGIN_TYPE type, size_t index) const {
    for (Plugin* plugin : data_->plugins) {
        // The index goes down only on a plug-in of the right type, because && stops before it
        // otherwise. With types A, B, A, asking for A at index 1 lowers it to 0 at the first,
        // skips B and returns the third.
        if (plugin->get_type() == type && index-- == 0) return plugin;
    }
    return nullptr;
}

bool PluginMgr::insert_plugin(Plugin* plugin) {
    // The reference is taken only once the entry is in the list, so a failed insertion leaves the
    // count as it was.
    if (!plugin || !try_allocate([&] { data_->plugins.push_back(plugin); })) return false;
    plugin->add_ref();
    return true;
}

// Returns the plug-in's id, or -1 on failure. A file that is already listed gives the id it has,
// with no further reference taken; force skips that search and creates another plug-in from the
// same file.
int PluginMgr::load_plugin(const char* filename, bool force) {
    if (!filename) return -1;
    if (const Plugin* loaded = force ? nullptr : data_->find_by_filename(filename)) return loaded->get_id();

    void* library = load_library_in(data_->plugin_dir, filename);
    if (!library) {
        LogMgr::get().tracef_warning("omrin PluginMgr - unable to load plugin: %s", filename);
        return -1;
    }
    Plugin* plugin = create_plugin(library, filename);
    if (!plugin) {
        platform::unload_library(library);
        return -1;
    }

    plugin->set_core_plugin_state(false);
    // The handle must be set before the insertion, since the failure path below relies on
    // release() to unload the library.
    plugin->set_dynlib_handle(library);
    plugin->set_full_filename(filename);
    // Without room in the list, the plug-in goes back to its library, which is then unloaded.
    if (!insert_plugin(plugin)) {
        plugin->release();
        return -1;
    }
    LogMgr::get().tracef_debug(
        "omrin::Kernel::load_plugin() - Plugin (%s::%d) loaded ok. Plugin filename: %s", plugin->get_name(),
        plugin->get_id(), filename);
    return plugin->get_id();
}

// Gives -1 for null, 0 for a plug-in that is not listed and 1 when it was taken out. The plug-in
// is neither stopped nor terminated.
int PluginMgr::remove_plugin(Plugin* plugin) {
    if (!plugin) return -1;
    if (!data_->unlist(plugin)) return 0;
    plugin->dec_ref();
    return 1;
}

// Returns the references that remain, so 0 means unloaded, and -1 stands for null. An unknown id
// ends up here as null too.
int PluginMgr::unload_plugin(Plugin* plugin) {
    return plugin ? data_->unload(*plugin, "plugin %s (%d) not unloaded: still referenced (%d).") : -1;
}

int PluginMgr::unload_plugin(int id) {
    return unload_plugin(get_plugin(id));
}

// This and the next look again each time round: stopping one plug-in may unload another.
int PluginMgr::unload_plugins_by_type(PLUGIN_TYPE type) {
    int count = 0;
    // The loop ends because each round takes its plug-in off the list, even one that is still
    // referenced. That one is counted as well.
    for (; Plugin* plugin = get_plugin_by_type(type, 0); ++count) unload_plugin(plugin);
    return count;
}

int PluginMgr::unload_all_plugins() {
    int count = 0;
    for (; Plugin* plugin = get_plugin_by_index(0); ++count) {
        data_->unload(*plugin, "Plugin %s (%d) not unloaded: still referenced (%d).");
    }
    return count;
}

void PluginMgr::set_current_plugin_dir(const char* directory) {
    // Null becomes the empty string, with which load_library_in() leaves the current directory
    // alone.
    data_->plugin_dir = directory ? directory : "";
}

const char* PluginMgr::get_current_plugin_dir() const {
    // The pointer is good only until the directory is next set.
    return data_->plugin_dir.c_str();
}

} // namespace omrin
