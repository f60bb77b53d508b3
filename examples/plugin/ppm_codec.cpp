// A plug-in library: an image codec for binary PPM files (P6, 8 bits a channel), which the texture manager
// uses once the host has registered it and chosen it by its name, "ppm".
#include <omrin/gpu/image.h>
#include <omrin/gpu/image_codec.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The header is "P6", the width, the height and the largest value, each after white space, with comments
// from '#' to the end of a line; one white space character then ends it.
class HeaderReader {
public:
    HeaderReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool number(size_t& value, size_t largest) {
        skip_space();
        size_t digits = 0;
        value = 0;
        for (; at_ < size_ && data_[at_] >= '0' && data_[at_] <= '9'; ++at_, ++digits) {
            value = value * 10 + static_cast<size_t>(data_[at_] - '0');
            if (value > largest) return false;
        }
        return digits > 0;
    }

    // The offset of the pixels, or 0 when the header does not end with one white space character.
    size_t end() { return at_ < size_ && is_space(data_[at_]) ? at_ + 1 : 0; }

private:
    static bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skip_space() {
        while (at_ < size_ && (is_space(data_[at_]) || data_[at_] == '#')) {
            if (data_[at_] == '#') {
                while (at_ < size_ && data_[at_] != '\n') ++at_;
            } else {
                ++at_;
            }
        }
    }

    const unsigned char* data_;
    size_t size_;
    size_t at_ = 2;
};

class PpmCodec final : public omrin::ImageCodec {
public:
    PpmCodec() {
        set_type(omrin::PLUGIN_TYPE_IMAGE_CODEC);
        set_name("ppm");
        set_description("Binary PPM images (P6), 8 bits a channel");
        set_author("The omrin authors");
        set_version(1, 0, 0);
    }

    bool load_image_from_file(omrin::Image* image, const char* filename, bool copy,
                              omrin::PIXEL_FORMAT requested) override {
        if (!image || !filename) return false;
        std::FILE* file = std::fopen(filename, "rb");
        if (!file) return false;
        std::vector<unsigned char> bytes;
        unsigned char block[4096];
        for (size_t count; (count = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.insert(bytes.end(), block, block + count);
        std::fclose(file);
        return load_image_from_memory(image, bytes.data(), bytes.size(), copy, requested);
    }

    // The pixels are always the image's own, so `copy` makes no difference, and the texture manager converts
    // them to the format it was asked for.
    bool load_image_from_memory(omrin::Image* image, unsigned char* data, size_t size, bool,
                                omrin::PIXEL_FORMAT) override {
        if (!image || !data || size < 2 || data[0] != 'P' || data[1] != '6') return false;
        HeaderReader header(data, size);
        // Limits that keep width × height × 3 well inside any size_t.
        size_t width = 0, height = 0, largest = 0;
        if (!header.number(width, 65535) || !header.number(height, 65535) || !header.number(largest, 65535))
            return false;
        const size_t start = header.end();
        if (width == 0 || height == 0 || largest != 255 || start == 0) return false;
        const size_t count = width * height * 3;
        if (size - start < count) return false;
        if (!image->create(width, height, 1, omrin::PF_RGB_U8, false, true)) return false;
        std::memcpy(image->get_u8_ptr(), data + start, count);
        return true;
    }

    // Writes 8-bit pixels of three or four channels; a fourth channel is left out.
    bool save_image_to_file(omrin::Image* image, const char* filename) override {
        if (!image || !filename || !image->get_pixels()) return false;
        const size_t channels = image->get_pixel_format_num_channels();
        if ((channels != 3 && channels != 4) || image->get_pixel_format_size() != channels) return false;
        std::FILE* file = std::fopen(filename, "wb");
        if (!file) return false;
        const std::string header =
            "P6\n" + std::to_string(image->width) + " " + std::to_string(image->height) + "\n255\n";
        bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
        const unsigned char* pixel = image->get_u8_ptr();
        for (size_t i = 0; written && i < image->width * image->height; ++i, pixel += channels)
            written = std::fwrite(pixel, 1, 3, file) == 3;
        return std::fclose(file) == 0 && written;
    }

    // Nothing is lent to an image.
    bool free_image_resources(omrin::Image*) override { return false; }
};

} // namespace

OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin() {
    return new PpmCodec;
}

OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin* plugin) {
    delete plugin;
    return 1;
}
