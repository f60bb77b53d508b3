// A plug-in library whose plug-in cannot be made.
#include <omrin/core/plugin.h>

OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin() {
    return nullptr;
}

OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin*) {
    return 0;
}
