// A library that is not a plug-in: it exports a function, but not the one that creates a plug-in.
#include <omrin/core/base.h>

OMRIN_PLUGIN_EXPORT int omrin_plugin_version() {
    return 1;
}
