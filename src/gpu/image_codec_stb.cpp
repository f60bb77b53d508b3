#include <omrin/gpu/image_codec_stb.h>

#include "core/built_in_plugin.h"
#include "core/checked.h"
#include "core/file.h"
#include "gpu/jpeg_writer.h"
#include "gpu/pixel_layout.h"

#include <omrin/gpu/image.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

/// The blocks that the decoder holds while a decode runs, so that a decode abandoned part-way can free them.
/// Each thread decodes one image at a time.
struct DecoderBlocks {
    static constexpr size_t capacity = 64;
    bool tracking = false;
    size_t count = 0;
    void* blocks[capacity];

    bool add(void* block) {
        if (count == capacity) return false;
        blocks[count++] = block;
        return true;
    }

    void remove(void* block) {
        for (size_t i = 0; i < count; ++i) {
            if (blocks[i] == block) {
                blocks[i] = blocks[--count];
                return;
            }
        }
    }
};

thread_local DecoderBlocks decoder_blocks;

void* decoder_malloc(size_t size) {
    void* block = std::malloc(size);
    if (block && decoder_blocks.tracking && !decoder_blocks.add(block)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* decoder_realloc(void* old_block, size_t size) {
    if (!old_block) return decoder_malloc(size);
    void* block = std::realloc(old_block, size);
    if (block && decoder_blocks.tracking) {
        decoder_blocks.remove(old_block);
        decoder_blocks.add(block); // Never full: the old block's place is free.
    }
    return block;
}

void decoder_free(void* block) {
    if (decoder_blocks.tracking) decoder_blocks.remove(block);
    std::free(block);
}

} // namespace

// The decoder, for the eight formats that the codec lists and no others.
#define STBI_MALLOC(size) decoder_malloc(size)
#define STBI_REALLOC(block, size) decoder_realloc(block, size)
#define STBI_FREE(block) decoder_free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_PSD
#define STBI_ONLY_GIF
#define STBI_ONLY_HDR
#define STBI_ONLY_PIC
#include <stb_image.h>

namespace omrin {
namespace {

constexpr int jpeg_quality = 90;

/// Feeds the decoder from memory, and abandons the decode when it wants bytes that the file does not have.
/// A decoder that meets the end of its data reads zeros: it would otherwise hand a cut file back as a whole
/// one, after filling in every pixel that the file declares, however many it holds.
struct EncodedBytes {
    const u8* data;
    size_t size;
    std::jmp_buf* abandon;
    size_t position = 0;

    static int read(void* self, char* out, int wanted) {
        auto& bytes = *static_cast<EncodedBytes*>(self);
        const size_t count = std::min(static_cast<size_t>(std::max(wanted, 0)), bytes.size - bytes.position);
        // The decoder keeps nothing that needs more than its blocks freed, which the caller does.
        if (count == 0 && wanted > 0) std::longjmp(*bytes.abandon, 1);
        std::memcpy(out, bytes.data + bytes.position, count);
        bytes.position += count;
        return static_cast<int>(count);
    }

    static void skip(void* self, int count) {
        auto& bytes = *static_cast<EncodedBytes*>(self);
        if (count < 0)
            bytes.position -= std::min(bytes.position, static_cast<size_t>(-static_cast<i64>(count)));
        else
            bytes.position += std::min(static_cast<size_t>(count), bytes.size - bytes.position);
    }

    static int eof(void* self) {
        const auto& bytes = *static_cast<EncodedBytes*>(self);
        return bytes.position >= bytes.size ? 1 : 0;
    }
};

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using Decoded = std::unique_ptr<stbi_uc, StbFree>;

/// A PIC file decodes to four channels. Asked for fewer, the decoder converts even when the pixels failed to
/// decode, and reads the missing buffer; asked for four, it hands back the failure.
bool is_pic(const u8* data, size_t size) {
    return size >= 92 && std::memcmp(data, "\x53\x80\xF6\x34", 4) == 0 &&
           std::memcmp(data + 88, "PICT", 4) == 0;
}

/// One call of the decoder, kept in memory so that nothing of it is lost when the decode is abandoned.
struct Decode {
    EncodedBytes source;
    int asked;
    int width = 0;
    int height = 0;
    int file_channels = 0;
    stbi_uc* pixels = nullptr;

    void run() {
        const stbi_io_callbacks callbacks{EncodedBytes::read, EncodedBytes::skip, EncodedBytes::eof};
        pixels = stbi_load_from_callbacks(&callbacks, &source, &width, &height, &file_channels, asked);
    }
};

/// The decoded pixels, or null when the file is damaged or ends before its picture does.
stbi_uc* decode(const u8* data, size_t size, int* width, int* height, int asked) {
    std::jmp_buf abandon;
    Decode decode{{data, size, &abandon}, asked};
    decoder_blocks = DecoderBlocks{};
    decoder_blocks.tracking = true;
    if (setjmp(abandon) == 0) {
        decode.run();
    } else {
        for (size_t i = 0; i < decoder_blocks.count; ++i) std::free(decoder_blocks.blocks[i]);
        decode.pixels = nullptr;
    }
    decoder_blocks.tracking = false;
    *width = decode.width;
    *height = decode.height;
    return decode.pixels;
}

/// A PSD file with no channels holds no pixels, and the decoder would make up every one that it declares.
bool is_psd_without_channels(const u8* data, size_t size) {
    return size >= 14 && std::memcmp(data, "8BPS", 4) == 0 && data[12] == 0 && data[13] == 0;
}

/// Whether a GIF has no first frame, or one with more pixels than its bytes could code: a code, of one bit at
/// the least, stands for no more than 4096 pixels. The decoder fills the whole screen before it looks for the
/// frame, and would give up on a file without one only then. The screen is judged by the decoder, which
/// refuses one too large for it to hold.
bool gif_frame_exceeds_its_bytes(const u8* data, size_t size) {
    if (size < 13 || std::memcmp(data, "GIF8", 4) != 0) return false;
    size_t at = 13;
    if (data[10] & 0x80) at += 3 * (size_t{2} << (data[10] & 7)); // The global colour table.
    // Extensions may come before the frame: a label, then blocks each led by its length, up to an empty one.
    while (at + 1 < size && data[at] == 0x21) {
        at += 2;
        while (at < size && data[at] != 0) at += 1 + size_t{data[at]};
        ++at;
    }
    if (at + 9 >= size || data[at] != 0x2C) return true;
    const u64 width = data[at + 5] | unsigned{data[at + 6]} << 8;
    const u64 height = data[at + 7] | unsigned{data[at + 8]} << 8;
    return width * height > u64(size) * 8 * 4096;
}

/// Whether a JPEG's header declares more 8 × 8 blocks than its bytes can hold. Every scan codes each block
/// that it covers with a code of at least one bit, and each block's first coefficient needs a scan, so the
/// file has at least one bit for each block of its largest component. Without this the decoder would make up
/// every missing block of such a file, which takes long for a large picture.
bool jpeg_lacks_blocks(const u8* data, size_t size) {
    // The decoder takes a start marker after any number of fill bytes, as it takes every marker.
    size_t marker = 1;
    while (marker < size && data[marker] == 0xFF) ++marker;
    if (size == 0 || data[0] != 0xFF || marker == size || data[marker] != 0xD8) return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(std::min<size_t>(size, INT_MAX)), &width, &height,
                               &channels))
        return false;
    const u64 blocks = (u64(width) + 7) / 8 * ((u64(height) + 7) / 8);
    return blocks / 8 > size;
}

/// Whether a file declares far more pixels than it holds, all of which the decoder would make up.
bool declares_more_than_it_holds(const u8* data, size_t size) {
    return jpeg_lacks_blocks(data, size) || is_psd_without_channels(data, size) ||
           gif_frame_exceeds_its_bytes(data, size);
}

/// The format that a request decodes to, which also gives the number of channels.
PIXEL_FORMAT decoded_format(PIXEL_FORMAT requested) {
    switch (requested) {
    case PF_RGBA_U8:
    case PF_R_U8:
    case PF_RG_U8: return requested;
    default: return PF_RGB_U8;
    }
}

/// The float pixels as bytes with an opaque alpha, wrapping as the conversions do.
std::vector<u8> float_pixels_as_rgba(const float* pixels, size_t count, size_t channels) {
    std::vector<u8> bytes(count * 4, 255);
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < channels; ++c) bytes[i * 4 + c] = unit_to_byte(pixels[i * channels + c]);
    }
    return bytes;
}

} // namespace

ImageCodecStb::ImageCodecStb() {
    set_type(PLUGIN_TYPE_IMAGE_CODEC);
    set_name("stb");
    set_description(
        "STB image loader. Supported formats: *.JPEG, *.PNG, *.TGA, *.BMP, *.PSD, *.GIF, *.HDR, *.PIC");
    set_author("The omrin authors");
    set_build_info(built_in_build_info());
    set_version(0, 1, 0);
}

bool ImageCodecStb::load_image_from_file(Image* image, const char* filename, bool copy,
                                         PIXEL_FORMAT requested) {
    if (!image || !filename) return false;
    std::optional<std::vector<u8>> bytes = read_file(filename);
    return bytes && load_image_from_memory(image, bytes->data(), bytes->size(), copy, requested);
}

bool ImageCodecStb::load_image_from_memory(Image* image, u8* data, size_t size, bool copy,
                                           PIXEL_FORMAT requested) {
    if (!image || !data || size == 0) return false;
    const PIXEL_FORMAT format = decoded_format(requested);
    const int channels = static_cast<int>(pixel_layout(format).channels);

    int width = 0;
    int height = 0;
    if (declares_more_than_it_holds(data, size)) return false;
    const int asked = is_pic(data, size) ? 4 : channels;
    Decoded decoded(decode(data, size, &width, &height, asked));
    if (decoded && asked != channels) {
        // The decoder's own conversion, which frees what it converts.
        decoded.reset(stbi__convert_format(decoded.release(), asked, channels, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height)));
    }
    if (!decoded || width <= 0 || height <= 0) return false;

    const auto columns = static_cast<size_t>(width);
    const auto rows = static_cast<size_t>(height);
    const size_t byte_count = columns * rows * static_cast<size_t>(channels);
    if (copy) {
        if (!image->create(columns, rows, 1, format, false, true)) return false;
        std::copy_n(decoded.get(), byte_count, image->get_u8_ptr());
        return true;
    }
    u8* pixels = decoded.release();
    if (!image->set_codec_ptr(pixels, byte_count)) {
        stbi_image_free(pixels);
        return false;
    }
    // A later copy of the image counts its layers, so a flat picture has one.
    image->create(columns, rows, 1, format, false, false);
    return true;
}

bool ImageCodecStb::save_image_to_file(Image* image, const char* filename) {
    if (!image || !filename) return false;
    const int width = static_cast<int>(std::min<size_t>(image->width, INT_MAX));
    const int height = static_cast<int>(std::min<size_t>(image->height, INT_MAX));
    const PixelLayout layout = pixel_layout(image->pixel_format);
    const void* pixels = image->get_pixels();
    if (!pixels || !layout.is_native()) return false;

    if (!layout.is_float) {
        return WriteJpeg(filename, static_cast<const u8*>(pixels), width, height,
                         static_cast<int>(layout.channels), jpeg_quality);
    }
    if (layout.channels < 3) return false;
    std::vector<u8> bytes;
    const size_t count = image->width * image->height;
    if (!try_allocate(
            [&] { bytes = float_pixels_as_rgba(static_cast<const float*>(pixels), count, layout.channels); }))
        return false;
    return WriteJpeg(filename, bytes.data(), width, height, 4, jpeg_quality);
}

bool ImageCodecStb::free_image_resources(Image* image) {
    u8* pixels = image ? image->take_codec_ptr() : nullptr;
    if (!pixels) return false;
    stbi_image_free(pixels);
    return true;
}

} // namespace omrin
