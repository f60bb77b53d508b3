// Writing a 1920 x 1080 RGB picture as a JPEG file, beside stb_image_write at quality 91, the lowest at which
// it keeps the colour at full resolution as ours does.
#include "rows.h"

#include <omrin/gpu/image.h>
#include <omrin/gpu/image_codec_stb.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace omrin::bench {
namespace {

constexpr int width = 1920;
constexpr int height = 1080;

/// Smooth gradients with some grain, so that the coder sees both flat and busy blocks.
Image& picture() {
    static Image image = [] {
        Image made;
        made.create(width, height, 1, PF_RGB_U8, false, true);
        std::mt19937 random(3);
        u8* p = made.get_u8_ptr();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, p += 3) {
                const int grain = int(random() % 24);
                p[0] = u8((x * 255 / width + grain) & 0xFF);
                p[1] = u8((y * 255 / height + grain / 2) & 0xFF);
                p[2] = u8(128 + 100 * std::sin(x * 0.01) * std::cos(y * 0.013));
            }
        return made;
    }();
    return image;
}

std::string file_for(const char* side) {
    return (std::filesystem::temp_directory_path() / (std::string("omrin-bench-") + side + ".jpg")).string();
}

/// The pixels that a reader finds in the file, or 0 when they are not the picture's within JPEG's error.
double pixels_read_back(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &channels, 3);
    std::filesystem::remove(file);
    if (!read) return 0;
    double error = 0;
    const u8* original = picture().get_u8_ptr();
    const size_t bytes = size_t(width) * height * 3;
    if (w == width && h == height)
        for (size_t i = 0; i < bytes; ++i) error += std::abs(int(read[i]) - int(original[i]));
    stbi_image_free(read);
    return w == width && h == height && error / double(bytes) < 4 ? double(w) * h : 0;
}

void jpeg_ours(benchmark::State& state) {
    ImageCodecStb codec;
    const std::string file = file_for("omrin");
    bool written = true;
    for (auto _ : state) written = codec.save_image_to_file(&picture(), file.c_str()) && written;
    report_work(state, written ? pixels_read_back(file) : 0);
}

void jpeg_stb(benchmark::State& state) {
    const std::string file = file_for("stb");
    bool written = true;
    for (auto _ : state)
        written = stbi_write_jpg(file.c_str(), width, height, 3, picture().get_u8_ptr(), 91) && written;
    report_work(state, written ? pixels_read_back(file) : 0);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("jpeg/omrin", jpeg_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("jpeg/stb", jpeg_stb)->Unit(benchmark::kMillisecond);
    add_row({"jpeg", "jpeg/omrin", "jpeg/stb", 0.4});
    return true;
}();

} // namespace
} // namespace omrin::bench
