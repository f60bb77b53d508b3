/// \file
/// The base of renderers, image codecs, model loaders and every other plug-in.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/thread.h>

#include <memory>

namespace omrin {

struct PluginData;

/// The kinds of plug-in that the library itself uses. One built outside it may carry any other value.
enum PLUGIN_TYPE : int {
    PLUGIN_TYPE_NONE = 0,
    PLUGIN_TYPE_RENDERER = 1,
    PLUGIN_TYPE_IMAGE_CODEC = 3,
    PLUGIN_TYPE_LOADER_3D = 5,
};

/// A reference-counted extension of the library, built in or loaded from a dynamic library.
///
/// Such a library exports two functions, the second returning non-zero for success:
/// \code
/// OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin();
/// OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin* plugin);
/// \endcode
class OMRIN_API Plugin {
public:
    Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin();

    /// \name Logging
    /// Writes the plug-in's name in brackets and at most 4,095 formatted characters to the default log.
    /// Nothing for a null format.
    ///@{
    virtual void tracef(const char* format, ...) OMRIN_PRINTF(2, 3);
    virtual void tracef_warning(const char* format, ...) OMRIN_PRINTF(2, 3);
    virtual void tracef_error(const char* format, ...) OMRIN_PRINTF(2, 3);
    virtual void tracef_debug(const char* format, ...) OMRIN_PRINTF(2, 3);
    ///@}

    /// \name Life cycle
    /// Called in the order `initialize`, `start`, `stop`, `terminate`. Here each sets its flag, writes a
    /// debug line if that changed it, and returns true.
    ///@{
    virtual bool initialize();
    virtual bool terminate();
    virtual bool start();
    virtual bool stop();
    bool is_initialized() const;
    bool is_started() const;
    ///@}

    /// \name Identity
    /// The id is unique in the process. The texts are never null.
    ///@{
    int get_id() const;
    int getid() const;
    PLUGIN_TYPE get_type() const;
    const char* get_name() const;
    const char* get_description() const;
    const char* get_author() const;
    const char* get_build_info() const;
    int get_version_major() const;
    int get_version_minor() const;
    int get_version_patch() const;
    ///@}

    /// \name Origin
    /// Set by whoever lists the plug-in. A core plug-in is one created inside the process; any other has the
    /// name (at most 1,023 characters; null keeps it) and the module handle of its library.
    ///@{
    void set_core_plugin_state(bool state);
    bool get_core_plugin_state() const;
    void set_full_filename(const char* filename);
    const char* get_full_filename() const;
    void set_dynlib_handle(void* handle);
    void* get_dynlib_handle() const;
    ///@}

    /// \name Reference count
    /// These only count: `dec_ref` stops at 0 and never destroys the plug-in.
    ///@{
    void add_ref();
    void dec_ref();
    int get_ref() const;
    ///@}

    /// Gives back one reference and returns how many are left. At 0 the plug-in is deleted, or, if it came
    /// from a library, handed back to that library, which is then unloaded.
    int release();

    /// A further object from this plug-in's library, to be given to `kill_instance` while the plug-in lives.
    /// Null without a library.
    void* create_instance();

    /// Has this plug-in's library destroy the object. False for null, without a library, or when that fails.
    bool kill_instance(void* instance);

    /// \name Owning thread
    /// The thread that created the plug-in, until `update_thread` makes the calling thread the owner.
    /// `check_thread` tells whether the calling thread is the owner.
    ///@{
    Thread& get_thread() const;
    Thread* get_thread_ptr() const;
    void update_thread();
    bool check_thread() const;
    ///@}

protected:
    /// \name Describing a plug-in
    /// Texts are cut at 127 characters, the description at 255. Null keeps the text.
    ///@{
    void set_name(const char* name);
    void set_description(const char* description);
    void set_author(const char* author);
    void set_build_info(const char* build_info);
    void set_version(int major, int minor, int patch);
    void set_type(PLUGIN_TYPE type);
    ///@}

    bool initialized_ = false; ///< For an `initialize` or `terminate` that does not call the base's.
    bool started_ = false;     ///< For a `start` or `stop` that does not call the base's.

private:
    std::unique_ptr<PluginData> data_;
};

} // namespace omrin
