/*
 * Defines the defaulted constructors and destructors of five plug-in interface classes here, so
 * that other code links to these instead of generating its own.
 */
#include <omrin/core/plugin_interfaces.h>

namespace omrin {

Audio::Audio() = default;
Audio::~Audio() = default;

PhysX::PhysX() = default;
PhysX::~PhysX() = default;

OpenCLPlugin::OpenCLPlugin() = default;
OpenCLPlugin::~OpenCLPlugin() = default;

SimpleVideo::SimpleVideo() = default;
SimpleVideo::~SimpleVideo() = default;

FreeTypeGLPluginInterface::FreeTypeGLPluginInterface() = default;
FreeTypeGLPluginInterface::~FreeTypeGLPluginInterface() = default;

} // namespace omrin
