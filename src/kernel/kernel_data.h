// The kernel's state, shared by the files that implement it.
#pragma once

#include <omrin/kernel/kernel.h>

#include <string>
#include <vector>

namespace omrin {

struct KernelData {
    bool started = false;
    const char* platform_name = "";
    std::vector<std::string> plugin_search_path;
};

} // namespace omrin
