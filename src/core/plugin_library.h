// The two entry points of a plug-in library. Each is null without a library, or when it is not exported.
#pragma once

#include "platform/library.h"

#include <omrin/core/plugin.h>

namespace omrin {

inline auto find_create_function(void* library) {
    using Create = Plugin* (*)();
    return reinterpret_cast<Create>(library ? platform::find_function(library, "omrin_create_plugin")
                                            : nullptr);
}

inline auto find_destroy_function(void* library) {
    using Destroy = int (*)(Plugin*);
    return reinterpret_cast<Destroy>(library ? platform::find_function(library, "omrin_destroy_plugin")
                                             : nullptr);
}

} // namespace omrin
