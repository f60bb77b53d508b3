/*
 * Holds what the host knows about a plugin, prefixes its log messages with its name, and manages
 * its life by reference count. The start and stop style methods only record a state and log when
 * it changes. A plugin may come from a dynamic library, whose handle is kept in its record; the
 * last release then has that library destroy the object before unloading it, and otherwise deletes
 * it directly.
 */
#include <omrin/core/plugin.h>

#include "core/built_in_plugin.h"
#include "core/plugin_library.h"
#include "core/text.h"

#include <omrin/core/log.h>

#include <algorithm>

namespace omrin {
namespace {

constexpr size_t formatted_text_size = 4096;

} // namespace

// The texts sit in fixed arrays inside the record, so the pointers the getters return last as long
// as the plugin, though a setter changes what they show.
struct PluginData {
    int id = GenId();
    char name[128] = "";
    char full_filename[1024] = "";
    char description[256] = "";
    char author[128] = "";
    char build_info[128] = "";
    int version_major = 0;
    int version_minor = 0;
    int version_patch = 0;
    PLUGIN_TYPE type = PLUGIN_TYPE_NONE;
    bool core = false;
    // Starts at 0, so whoever wants to keep the plugin must call add_ref; otherwise the first
    // release ends it.
    int ref_count = 0;
    Thread thread;
    // Null for a plugin that is not tied to a library, which is how release chooses the way to
    // destroy it.
    void* library = nullptr;
};

Plugin::Plugin() : data_(std::make_unique<PluginData>()) {}

Plugin::~Plugin() = default;

void Plugin::tracef(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    // The finished text goes in as an argument, not as the format, so a percent sign in it is not
    // read a second time. A null format logs nothing.
    if (format) LogMgr::get().tracef("[%s] %s", get_name(), text);
}

void Plugin::tracef_warning(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) LogMgr::get().tracef_warning("[%s] %s", get_name(), text);
}

void Plugin::tracef_error(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) LogMgr::get().tracef_error("[%s] %s", get_name(), text);
}

void Plugin::tracef_debug(const char* format, ...) {
    char text[formatted_text_size];
    OMRIN_FORMAT_ARGUMENTS(text, format);
    if (format) LogMgr::get().tracef_debug("[%s] %s", get_name(), text);
}

bool Plugin::initialize() {
    // Tested before the flag is set, so repeated calls log once. The same pattern serves the three
    // methods that follow.
    if (!initialized_) LogMgr::get().tracef_debug("plugin %s (id=%d) - initialize()", get_name(), get_id());
    initialized_ = true;
    return true;
}

bool Plugin::terminate() {
    if (initialized_) LogMgr::get().tracef_debug("plugin %s (id=%d) - terminate()", get_name(), get_id());
    initialized_ = false;
    return true;
}

// Does not look at initialized_: the two states are independent, and their order is up to the
// caller.
bool Plugin::start() {
    if (!started_) LogMgr::get().tracef_debug("plugin %s (id=%d) - start()", get_name(), get_id());
    started_ = true;
    return true;
}

bool Plugin::stop() {
    if (started_) LogMgr::get().tracef_debug("plugin %s (id=%d) - stop()", get_name(), get_id());
    started_ = false;
    return true;
}

bool Plugin::is_initialized() const {
    return initialized_;
}

bool Plugin::is_started() const {
    return started_;
}

int Plugin::get_id() const {
    return data_->id;
}

int Plugin::getid() const {
    return get_id();
}

PLUGIN_TYPE Plugin::get_type() const {
    return data_->type;
}

void Plugin::set_type(PLUGIN_TYPE type) {
    data_->type = type;
}

const char* Plugin::get_name() const {
    return data_->name;
}

void Plugin::set_name(const char* name) {
    copy_text(data_->name, name);
}

const char* Plugin::get_description() const {
    return data_->description;
}

void Plugin::set_description(const char* description) {
    copy_text(data_->description, description);
}

const char* Plugin::get_author() const {
    return data_->author;
}

void Plugin::set_author(const char* author) {
    copy_text(data_->author, author);
}

const char* Plugin::get_build_info() const {
    return data_->build_info;
}

void Plugin::set_build_info(const char* build_info) {
    copy_text(data_->build_info, build_info);
}

int Plugin::get_version_major() const {
    return data_->version_major;
}

int Plugin::get_version_minor() const {
    return data_->version_minor;
}

int Plugin::get_version_patch() const {
    return data_->version_patch;
}

void Plugin::set_version(int major, int minor, int patch) {
    data_->version_major = major;
    data_->version_minor = minor;
    data_->version_patch = patch;
}

bool Plugin::get_core_plugin_state() const {
    return data_->core;
}

void Plugin::set_core_plugin_state(bool state) {
    data_->core = state;
}

const char* Plugin::get_full_filename() const {
    return data_->full_filename;
}

void Plugin::set_full_filename(const char* filename) {
    copy_text(data_->full_filename, filename);
}

void* Plugin::get_dynlib_handle() const {
    return data_->library;
}

void Plugin::set_dynlib_handle(void* handle) {
    data_->library = handle;
}

void Plugin::add_ref() {
    ++data_->ref_count;
}

void Plugin::dec_ref() {
    // Stops at 0, so surplus calls cannot make the count negative.
    data_->ref_count = std::max(data_->ref_count - 1, 0);
}

int Plugin::get_ref() const {
    return data_->ref_count;
}

int Plugin::release() {
    // Counts of 1 and 0 both end at 0 here and destroy the plugin.
    dec_ref();
    if (data_->ref_count > 0) return data_->ref_count;

    // The handle is copied out because data_ goes with the object.
    if (void* library = data_->library) {
        // The object lives on that library's heap, which need not be ours.
        kill_instance(this);
        // Must come after the object is destroyed, as the code that destroys it is in the library.
        // From here on no member may be used.
        platform::unload_library(library);
    } else {
        delete this;
    }
    return 0;
}

// Gives null when the library offers no create function.
void* Plugin::create_instance() {
    const auto create = find_create_function(data_->library);
    return create ? create() : nullptr;
}

bool Plugin::kill_instance(void* instance) {
    const auto destroy = find_destroy_function(data_->library);
    // True only if there is an instance, the library has a destroy function and that function
    // reports a nonzero result. The void pointer must have been made from a Plugin pointer, as the
    // cast back does no adjustment for a derived type.
    return instance && destroy && destroy(static_cast<Plugin*>(instance)) != 0;
}

Thread& Plugin::get_thread() const {
    return data_->thread;
}

Thread* Plugin::get_thread_ptr() const {
    return &data_->thread;
}

void Plugin::update_thread() {
    data_->thread.update();
}

bool Plugin::check_thread() const {
    return data_->thread == Thread();
}

const char* built_in_build_info() {
    // Joined into one literal by the compiler, so the time is when this source was compiled, not
    // when the program was linked or a plugin built.
    return "BUILD_DATE: [" __DATE__ "] - BUILD_TIME: [" __TIME__ "]";
}

} // namespace omrin
