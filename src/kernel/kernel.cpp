/*
 * Holds the kernel singleton, which brings the plug-ins and the GPU managers up and down and
 * answers queries about version and platform. A started flag in the shared data makes repeated
 * starts or stops do nothing and still return true. Each stop clears it, so the kernel can be
 * started again.
 */
#include <omrin/kernel/kernel.h>

#include "kernel/kernel_data.h"

#include <omrin/core/log.h>
#include <omrin/gpu/gpu_program_mgr.h>
#include <omrin/gpu/material_mgr.h>
#include <omrin/gpu/texture_mgr.h>

namespace omrin {
namespace {

constexpr const char* library_name = "omrin";
constexpr const char* codename = "Copperwind";
constexpr int version_major = 0;
constexpr int version_minor = 15;
constexpr int version_patch = 2;
constexpr int version_build = 0;

} // namespace

bool Is64BitApp() {
    return sizeof(void*) == 8;
}

Kernel::Kernel() : data_(std::make_unique<KernelData>()) {}

// Defined where KernelData is a complete type, because destroying data_ has to delete it.
Kernel::~Kernel() = default;

Kernel* Kernel::get() {
    // Created on the first call, which C++ makes thread-safe, and not destroyed at exit, so other
    // static destructors can still call it.
    static auto* const instance = new Kernel();
    return instance;
}

bool Kernel::start() {
    if (data_->started) return true;
    LogMgr::get().tracef_debug("%s v%d.%d.%d (codename: %s) is starting up...", library_name, version_major,
                               version_minor, version_patch, codename);

    init_platform_information();
    load_core_plugins();
    GpuProgramMgr::get().start(nullptr);
    MaterialMgr::get().start(nullptr);
    TextureMgr::get().start(nullptr);
    // Runs after the texture manager has started and after the core plug-ins are loaded.
    init_texture_mgr_core_image_plugins();

    LogMgr::get().tracef_debug("%s started up ok.", library_name);
    data_->started = true;
    return true;
}

bool Kernel::stop() {
    if (!data_->started) return true;

    // The managers stop while the plug-ins are still loaded; unloading comes only after all three.
    MaterialMgr::get().stop(nullptr);
    TextureMgr::get().stop(nullptr);
    GpuProgramMgr::get().stop(nullptr);
    unload_all_plugins();
    plugin_search_path_clear();

    LogMgr::get().tracef_debug("%s stopped ok.", library_name);
    data_->started = false;
    return true;
}

int Kernel::get_version_major() const {
    return version_major;
}

int Kernel::get_version_minor() const {
    return version_minor;
}

int Kernel::get_version_patch() const {
    return version_patch;
}

int Kernel::get_version_build() const {
    return version_build;
}

const char* Kernel::get_codename() const {
    return codename;
}

void Kernel::init_platform_information() {
    // Runs during start, so the platform name is an empty string until then.
    data_->platform_name = "Windows";
}

const char* Kernel::get_platform_name() const {
    return data_->platform_name;
}

int Kernel::get_platform_bitness() const {
    return Is64BitApp() ? 64 : 32;
}

void Kernel::get_osx_version(int* major, int* minor, int* patch) const {
    // Reports 0.0.0; a null pointer skips that number, so a caller may ask for just one.
    for (int* number : {major, minor, patch}) {
        if (number) *number = 0;
    }
}

const char* Kernel::get_osx_codename() const {
    return "";
}

const char* Kernel::get_osx_kern_osrelease() const {
    return "";
}

const char* Kernel::get_linux_sysname() const {
    return "";
}

const char* Kernel::get_linux_release() const {
    return "";
}

const char* Kernel::get_linux_version() const {
    return "";
}

const char* Kernel::get_linux_machine() const {
    return "";
}

Renderer* Kernel::get_null_renderer() const {
    return nullptr;
}

} // namespace omrin
