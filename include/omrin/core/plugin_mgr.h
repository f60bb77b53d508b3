/// \file
/// The list of plug-ins, and the loading of plug-in libraries.
#pragma once

#include <omrin/core/plugin.h>

#include <memory>

namespace omrin {

struct PluginMgrData;

/// The process-wide, ordered list of plug-ins. It holds one reference on each, and has no lock.
class OMRIN_API PluginMgr {
public:
    PluginMgr(const PluginMgr&) = delete;
    PluginMgr& operator=(const PluginMgr&) = delete;

    /// Created at the first call, from any thread, and never destroyed.
    static PluginMgr* get();

    /// \name Lookup
    /// In list order. Null when there is no such plug-in; no reference is added.
    ///@{
    size_t get_num_plugins() const;
    Plugin* get_plugin_by_index(size_t index) const;
    Plugin* get_plugin(int id) const;
    size_t get_num_plugins_by_type(PLUGIN_TYPE type) const;
    Plugin* get_plugin_by_type(PLUGIN_TYPE type, size_t index) const;
    ///@}

    /// Appends a plug-in created inside the process and takes a reference on it. False for null, or
    /// when memory runs out.
    bool insert_plugin(Plugin* plugin);

    /// Loads a plug-in library and lists its plug-in, neither initialized nor started. Returns the id, or -1
    /// with a log line. A file already loaded under this name gives the existing id, unless `force` asks for
    /// a second plug-in.
    int load_plugin(const char* filename, bool force = false);

    /// Unlists the plug-in and drops the list's reference without destroying it. Returns 1, or 0 when it is
    /// not listed, or -1 for null.
    int remove_plugin(Plugin* plugin);

    /// \name Unloading one plug-in
    /// Unlists, stops, terminates and releases it. Returns the references left, 0 meaning that it is gone, or
    /// -1 for null or an unknown id.
    ///@{
    int unload_plugin(Plugin* plugin);
    int unload_plugin(int id);
    ///@}

    /// \name Unloading many
    /// In list order. Returns how many were unlisted.
    ///@{
    int unload_plugins_by_type(PLUGIN_TYPE type);
    int unload_all_plugins();
    ///@}

    /// \name Plug-in directory
    /// The process's current directory for as long as a library is loading, so that it finds the libraries it
    /// needs. Empty (or null) leaves the current directory alone.
    ///@{
    void set_current_plugin_dir(const char* directory);
    const char* get_current_plugin_dir() const;
    ///@}

private:
    PluginMgr();
    ~PluginMgr();

    std::unique_ptr<PluginMgrData> data_;
};

} // namespace omrin
