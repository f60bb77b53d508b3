/// \file
/// The engine object: start-up and shut-down, plug-ins, and what the library says about itself.
#pragma once

#include <omrin/core/plugin.h>

#include <memory>

namespace omrin {

class Renderer;
struct KernelData;

/// Whether the library runs as a 64-bit program.
OMRIN_API bool Is64BitApp();

/// The process-wide engine object. It has no lock: use it from the host's rendering thread.
///
/// Most hosts start and stop it through `core::start` and `core::stop`, which see to the log as well.
class OMRIN_API Kernel {
public:
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    /// Created at the first call, from any thread, and never destroyed.
    static Kernel* get();

    /// Creates the built-in model loaders and image codec, and starts the resource managers. It creates no
    /// renderer. Does nothing when already started. Always true.
    bool start();

    /// Releases every resource, without a renderer, unloads every plug-in and empties the search path. Does
    /// nothing unless started. Always true.
    bool stop();

    /// \name Version
    ///@{
    int get_version_major() const;
    int get_version_minor() const;
    int get_version_patch() const;
    int get_version_build() const;
    const char* get_codename() const;
    ///@}

    /// \name Platform
    /// The name is empty until `init_platform_information`, which `start` calls, makes it "Windows".
    ///@{
    void init_platform_information();
    const char* get_platform_name() const;
    int get_platform_bitness() const;
    ///@}

    /// \name Other platforms
    /// Always zeros and empty strings. Any of the pointers may be null.
    ///@{
    void get_osx_version(int* major, int* minor, int* patch) const;
    const char* get_osx_codename() const;
    const char* get_osx_kern_osrelease() const;
    const char* get_linux_sysname() const;
    const char* get_linux_release() const;
    const char* get_linux_version() const;
    const char* get_linux_machine() const;
    ///@}

    /// Always null.
    Renderer* get_null_renderer() const;

    /// Marks a plug-in created inside the process as a core plug-in and hands it to the plug-in manager,
    /// neither initialized nor started. False for null.
    bool insert_core_plugin(Plugin* plugin);

    /// With `create`, makes a new OpenGL renderer and inserts it as a core plug-in, neither initialized nor
    /// started. Without, finds the first core renderer, or null. The renderer is the plug-in manager's.
    Renderer* load_core_opengl_renderer_plugin(bool create);

    /// Loads a plug-in library. The plug-in is the manager's, neither initialized nor started; null on
    /// failure.
    ///
    /// With `use_search_path`, only the directories of the search path are tried, in order. A file already
    /// loaded gives the existing plug-in, unless `force` asks for a second.
    Plugin* load_plugin(const char* filename, bool force, bool use_search_path);

    /// Null when no listed plug-in has the id.
    Plugin* get_plugin(int id) const;

    /// \name Unloading a plug-in
    /// Stops, terminates and releases it. Returns the references left, 0 meaning that it is gone; also 0 for
    /// null, and -1 for one that is not listed.
    ///@{
    int unload_plugin(int id);
    int unload_plugin(Plugin* plugin);
    ///@}

    /// \name Every plug-in
    /// In list order, built-in ones included. True whatever the plug-ins answer.
    ///@{
    bool initialize_all_plugins();
    bool start_all_plugins();
    bool stop_all_plugins();
    bool terminate_all_plugins();
    bool unload_all_plugins();
    ///@}

    /// Appends a directory to the search path. It must end with its separator. False for null.
    bool plugin_search_path_add_dir(const char* directory);

    /// Removes the first equal entry. False when there is none.
    bool plugin_search_path_remove_dir(const char* directory);

    /// Always true.
    bool plugin_search_path_clear();

    /// Writes each directory followed by ";", cut to fit and terminated. False for a null buffer or size 0.
    bool plugin_search_path_get(char* buffer, size_t size) const;

private:
    Kernel();
    ~Kernel();

    std::unique_ptr<KernelData> data_;
};

} // namespace omrin
