// A host that loads a plug-in library through the kernel's search path: the PPM codec, from the plugins
// folder beside the program. It writes a picture through the codec and reads it back.
#include <omrin/omrin.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace omrin;

namespace {

// The folder of the running program, with its separator.
std::string program_folder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Writes a small picture through the current codec and reads it back; true when every byte survived.
bool round_trip(const char* filename) {
    TextureMgr& textures = TextureMgr::get();
    Texture* picture = textures.create_texture_2d(4, 2, PF_RGB_U8, true);
    u8* pixels = picture->get_pixmap_u8_ptr();
    for (int i = 0; i < 4 * 2 * 3; ++i) pixels[i] = static_cast<u8>(i * 10);

    bool same = false;
    if (textures.write_texture_2d_to_file(picture, filename)) {
        Texture* copy = textures.create_texture_2d_from_file(filename, true, PF_RGB_U8);
        same = copy && copy->get_pixmap_u8_ptr() &&
               std::memcmp(copy->get_pixmap_u8_ptr(), pixels, 4 * 2 * 3) == 0;
        if (copy) textures.release_texture(nullptr, copy);
    }
    textures.release_texture(nullptr, picture);
    return same;
}

} // namespace

int main() {
    core::start("plugin_host.log", true);
    Kernel* kernel = Kernel::get();
    kernel->plugin_search_path_add_dir((program_folder() + "plugins\\").c_str());

    // The plug-in is the kernel's: it is stopped, handed back to its library and unloaded by core::stop().
    Plugin* plugin = kernel->load_plugin("ppm_codec.dll", false, true);
    if (!plugin || plugin->get_type() != PLUGIN_TYPE_IMAGE_CODEC) {
        std::fprintf(stderr, "plugin_host: plugins\\ppm_codec.dll is not there, or is no image codec\n");
        core::stop();
        return 1;
    }
    plugin->initialize();
    plugin->start();
    std::printf("plugin_host: loaded %s %d.%d.%d, \"%s\"\n", plugin->get_name(), plugin->get_version_major(),
                plugin->get_version_minor(), plugin->get_version_patch(), plugin->get_description());

    auto* codec = static_cast<ImageCodec*>(plugin);
    TextureMgr::get().register_image_codec_plugin(codec);
    TextureMgr::get().set_current_image_codec_name("ppm");
    const bool same = round_trip("plugin_host.ppm");
    TextureMgr::get().unregister_image_codec_plugin(codec);
    std::printf("plugin_host: the picture %s\n", same ? "came back whole" : "did not come back whole");

    core::stop("plugin_host: done");
    return same ? 0 : 1;
}
