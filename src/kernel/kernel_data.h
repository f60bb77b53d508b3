// The kernel's state, shared by the files that implement it.
#pragma once

#include <omrin/kernel/kernel.h>

#include <array>
#include <string>
#include <vector>

namespace omrin {

class Loader3D;

/// The built-in model loaders, in the order in which start-up lists them.
enum CoreLoader : size_t {
    core_loader_3ds,
    core_loader_obj,
    core_loader_obj_v2,
    core_loader_count,
};

struct KernelData {
    bool started = false;
    bool load_stb = true;
    // Borrowed from the plug-in manager, which owns them; cleared whenever it may have destroyed them.
    std::array<Loader3D*, core_loader_count> core_loaders{};
    const char* platform_name = "";
    std::string obj_loader_name = "ObjLoaderV1"; ///< The plug-in name of the OBJ loader in use.
    std::vector<std::string> plugin_search_path;

    void forget_core_loader(const Plugin* plugin);
};

} // namespace omrin
