// Any bytes as an image file, loaded from memory through the texture manager as a host loads one. The last
// byte also chooses the requested format and whether the texture copies the decoded pixels.

#include <omrin/gpu/image.h>
#include <omrin/gpu/texture.h>
#include <omrin/gpu/texture_mgr.h>
#include <omrin/kernel/core.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace omrin;

namespace {

constexpr size_t most_pixels_flipped = size_t(1) << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The kernel registers the built-in codec, as it does for a host.
    core::start(nullptr, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[size - 1];
    const auto format = static_cast<PIXEL_FORMAT>((choice & 0x7F) % (PF_RG_U8 + 1));
    const bool copy = (choice & 0x80) != 0;

    // The loader takes the bytes as writable; a host's own buffer, not the fuzzer's.
    std::vector<u8> bytes(data, data + size);
    TextureMgr& textures = TextureMgr::get();
    Texture* texture = textures.create_texture_2d_from_memory(bytes.data(), bytes.size(), copy, format);
    if (!texture) return 0;

    // A load that succeeds has every pixel that it claims. They are one block, so AddressSanitizer's checks
    // of its first and last bytes cover the whole of it.
    const Image& image = *texture->get_image_ptr();
    const auto* pixels = static_cast<const u8*>(image.get_pixels());
    const size_t pixel_bytes = image.width * image.height * image.get_pixel_format_size();
    if (!pixels || pixel_bytes == 0) std::abort();
    volatile u8 sink = pixels[0];
    sink = pixels[pixel_bytes - 1];
    (void)sink;

    // A flip's work grows with the size alone, and small images take every path through it.
    if (image.width * image.height <= most_pixels_flipped) {
        texture->flip_vertical(false);
        texture->flip_horizontal(false);
    }
    textures.release_texture(nullptr, texture);
    return 0;
}
