// Writes the fuzzers' first inputs, all made here: small image files of each format, zip archives and
// one-file GPU programs.
//
//     fuzz_seeds FOLDER    writes FOLDER/image, FOLDER/zip and FOLDER/glsl

#include "support/image_files.h"
#include "support/zip_files.h"

#include <omrin/gpu/image.h>
#include <omrin/gpu/image_codec_stb.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace omrin;
using namespace omrin::test;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A 9 × 3 picture, so that a JPEG has a partial block in each direction.
std::string jpeg(const fs::path& scratch) {
    Image image;
    image.create(9, 3, 1, PF_RGB_U8, true, true);
    for (size_t i = 0; i < 27; ++i) {
        const float color[3] = {float(i * 9), float(255 - i * 9), float(i % 2 * 255)};
        image.set_pixel_v2(i, color);
    }
    ImageCodecStb().save_image_to_file(&image, scratch.string().c_str());
    std::string bytes = read(scratch);
    fs::remove(scratch);
    return bytes;
}

void write_images(const fs::path& folder) {
    fs::create_directories(folder);
    const Picture colors = eight_colors();
    Picture translucent = colors;
    translucent.alpha = {0, 64, 128, 255, 255, 128, 64, 0};
    const std::vector<std::pair<const char*, std::string>> files = {
        {"a.bmp", encode_bmp(colors)},       {"a.tga", encode_tga(colors)},
        {"a.png", encode_png(colors)},       {"b.png", encode_png(translucent)},
        {"a.psd", encode_psd(colors)},       {"a.gif", encode_gif(colors)},
        {"a.hdr", encode_hdr(colors)},       {"a.pic", encode_pic(colors)},
        {"a.jpg", jpeg(folder / "scratch")},
    };
    // The fuzzer takes the last byte for the requested format (the low seven bits, modulo 13) and the copy
    // flag (the high bit); the decoders ignore a byte past the picture.
    const struct {
        const char* suffix;
        char choice;
    } requests[] = {
        {"", 0}, {".rgba-copy", char(PF_RGBA_U8 | 0x80)}, {".grey", PF_R_U8}, {".float", PF_RGBA_F32}};
    for (const auto& [name, bytes] : files) {
        for (const auto& request : requests) {
            write(folder / (name + std::string(request.suffix)),
                  request.suffix[0] ? bytes + request.choice : bytes);
        }
    }
}

void write_archives(const fs::path& folder) {
    write(folder / "one.zip", zip_archive({{"first.txt", "one"}}));
    write(folder / "deflated.zip", zip_archive({{"Docs/ReadMe.TXT", "read me, please", true}}));
    write(folder / "three.zip",
          zip_archive({{"a", "the first of three"}, {"b/c.txt", "the second", true}, {"empty", ""}}));
    write(folder / "lying.zip", zip_archive({{"a", "twenty bytes of text", true, 0, 0x7fff0000}}));
}

void write_programs(const fs::path& folder) {
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"drawing", "[Vertex_Shader]\nvoid main() { gl_Position = vec4(0.0); }\n"
                    "[Pixel_Shader]\nvoid main() { gl_FragColor = vec4(1.0); }\n"},
        {"compute", "#version 430\n[Compute_Shader]\nlayout(local_size_x = 1) in;\nvoid main() {}\n"},
        {"every-stage", "[Vertex_Shader]v[TessControl_Shader]tc[TessEval_Shader]te[Geometry_Shader]g"
                        "[Pixel_Shader]p[Compute_Shader]c"},
        {"reversed", "[Pixel_Shader]\np\n[Vertex_Shader]\nv\n"},
        {"repeated", "[Vertex_Shader]v[Pixel_Shader]p // [Vertex_Shader] again\n"},
        {"refused", "[Vertex_Shader]!v[Pixel_Shader]p"},
        {"no-pixel", "[Vertex_Shader]v[Geometry_Shader]g"},
    };
    for (const auto& [name, text] : texts) write(folder / name, text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    write_images(folder / "image");
    write_archives(folder / "zip");
    write_programs(folder / "glsl");
    return 0;
}
