// The stub renderer as a plug-in library.
#include "stub_renderer.h"

OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin() {
    return new omrin::test::StubRenderer();
}

OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin* plugin) {
    delete plugin;
    return 1;
}
