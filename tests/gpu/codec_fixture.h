// The built-in codec, registered with the texture manager for one test, counting what it takes back.
#pragma once

#include <omrin/gpu/image_codec_stb.h>
#include <omrin/gpu/texture_mgr.h>

namespace omrin::test {

/// Named apart, so that it is found before any built-in codec the kernel may have registered.
class CountingCodec : public ImageCodecStb {
public:
    static constexpr const char* name = "counting stb";

    CountingCodec() { set_name(name); }

    bool free_image_resources(Image* image) override {
        const bool freed = ImageCodecStb::free_image_resources(image);
        if (freed) ++buffers_freed;
        return freed;
    }

    int buffers_freed = 0;
};

/// Registers the codec while it lives, and releases every texture when it goes.
class RegisteredCodec {
public:
    explicit RegisteredCodec(Renderer* renderer = nullptr) : renderer_(renderer) {
        TextureMgr::get().register_image_codec_plugin(&codec);
        TextureMgr::get().set_current_image_codec_name(CountingCodec::name);
    }
    ~RegisteredCodec() {
        TextureMgr::get().release_all_textures(renderer_);
        TextureMgr::get().unregister_image_codec_plugin(&codec);
        TextureMgr::get().set_current_image_codec_name("stb");
    }
    RegisteredCodec(const RegisteredCodec&) = delete;
    RegisteredCodec& operator=(const RegisteredCodec&) = delete;

    CountingCodec codec;

private:
    Renderer* renderer_;
};

} // namespace omrin::test
