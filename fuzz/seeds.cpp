// Writes the fuzzers' first inputs, all made here: small image files of each format, zip archives, one-file
// GPU programs, OBJ files with their material libraries, 3DS files and font descriptors.
//
//     fuzz_seeds FOLDER    writes FOLDER/image, FOLDER/zip, FOLDER/glsl, FOLDER/obj, FOLDER/3ds and
//                          FOLDER/font

#include "support/image_files.h"
#include "support/obj_files.h"
#include "support/writer_3ds.h"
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

// Creates the missing parent folders first, since an ofstream does not, so callers can name a file
// in a folder that does not exist yet. Binary mode keeps each byte as given: on Windows, text mode
// would turn every 0x0A into two bytes. A file of the same name is replaced.
void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Copies the stream buffer byte by byte up to its end, zero bytes included. A file that did
    // not open gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A 9 × 3 picture, so that a JPEG has a partial block in each direction.
std::string jpeg(const fs::path& scratch) {
    Image image;
    image.create(9, 3, 1, PF_RGB_U8, true, true);
    // One step for each of the 9 × 3 = 27 pixels. The largest i is 26, which gives red 234, green
    // 21 and blue 0, so every channel stays within 0 to 255.
    for (size_t i = 0; i < 27; ++i) {
        const float color[3] = {float(i * 9), float(255 - i * 9), float(i % 2 * 255)};
        image.set_pixel_v2(i, color);
    }
    ImageCodecStb().save_image_to_file(&image, scratch.string().c_str());
    std::string bytes = read(scratch);
    // The scratch file lies in the image folder itself and must not stay there as one more input.
    fs::remove(scratch);
    return bytes;
}

void write_images(const fs::path& folder) {
    // jpeg() saves its scratch file here while the list below is being built, before the first
    // write() could create the folder.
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
        // Added to the picture's file name, as in "a.bmp.grey". The empty one keeps the name and
        // leaves the bytes as they are, so its choice is not used and the file's own last byte
        // decides.
        const char* suffix;
        char choice;
    } requests[] = {
        {"", 0}, {".rgba-copy", char(PF_RGBA_U8 | 0x80)}, {".grey", PF_R_U8}, {".float", PF_RGBA_F32}};
    // Nine pictures with four requests each make 36 files.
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
    // The GLSL fuzzer expects a valid program only from a vertex and a pixel stage together, or
    // from a compute stage. So "no-pixel" must come out invalid, and so must "refused", whose
    // vertex text starts with the '!' that the fuzzer's renderer rejects.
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

// The OBJ fuzzer takes what comes before the first zero byte as the OBJ file "m.obj", and the rest as its
// material library "m.mtl".
void write_models(const fs::path& folder) {
    std::string exported = exported_obj;
    // The fuzzer stores the library as "m.mtl", so the reference has to follow. 9 is the length of
    // "scene.mtl"; if the name were not in the text, replace() would throw std::out_of_range.
    exported.replace(exported.find("scene.mtl"), 9, "m.mtl");
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n";
    // The triangle has three positions, two texture coordinates and one normal, counted from 1. A
    // negative index counts back from the last, so -1/-1/-1 means 3/2/1. Out of range are position
    // 9, index 0, -7, texture coordinate 5 and normal 4. The separator is added as a char, because
    // a zero inside a literal would end it there. A text without one gives an empty "m.mtl".
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"exported", exported + '\0' + exported_mtl},
        {"every-face-format", triangle + "o one\nf 1 2 3\nf 1/1 2/2 3/1\nf 3//1 2//1 1//1\ns 1\n"
                                         "g two\nf 1/1/1 2/2/1 3/1/1\nf -1/-1/-1 -2/-2/-1 -3/-1/-1\n"},
        {"indices-out-of-range", triangle + "f 1 2 9\nf 0 -7 2\nf 1/5/4 2 3\n"},
        {"bare-mtl", triangle + "mtllib m.mtl\nusemtl a\nf 1 2 3\nusemtl b\nf 3 2 1\n" + '\0' +
                         "newmtl a\nKd 1 0 0\nd 0.5\nmap_Kd a.png\nnewmtl b\nillum 2\nKs 1 1 1\nNs 20\n"},
    };
    for (const auto& [name, text] : texts) write(folder / "obj" / name, text);

    const std::vector<Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Two triangles share the diagonal from corner 0 to corner 2. These indices start at 0, unlike
    // those of the OBJ texts.
    const std::vector<Face3> faces = {{0, 1, 2}, {0, 2, 3}};
    // In "textured" each material takes one of the two faces, listed in the opposite order to the
    // materials. In "instances" two nodes name the same mesh.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"square", file_3ds({mesh_chunk("square", square, faces)})},
        {"textured",
         file_3ds({material_chunk("wood", {0.8F, 0.6F, 0.4F}, 50, 25, "wood.png"), material_chunk("metal"),
                   mesh_chunk("square", square, faces, {{"metal", {1}}, {"wood", {0}}},
                              {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                   camera_chunk("eye", {0, -10, 0}, {0, 0, 0}, 40, 2, 500)})},
        {"instances",
         file_3ds({mesh_chunk("square", square, faces)}, {node_chunk(0, "square", 0xFFFF, {10, 0, 0}, "left"),
                                                          node_chunk(1, "square", 0, {0, 0, 5}, "up")})},
    };
    for (const auto& [name, bytes] : files) write(folder / "3ds" / name, bytes);
}

// The font fuzzer takes what comes before the first zero byte as the descriptor, and each zero-terminated
// piece after it as a text to draw.
void write_fonts(const fs::path& folder) {
    // The glyphs 65 and 200 lie side by side and fill the 4 × 2 page; 32, the space, has no area
    // and only moves the pen.
    const std::string full = R"(<?xml version="1.0"?>
<font>
  <info face="Seed" padding="1,1,1,1" spacing="2,2"/>
  <common lineHeight="8" base="6" scaleW="4" scaleH="2"/>
  <pages><page id="0" file="page.bmp"/></pages>
  <chars count="3">
    <char id="65" x="0" y="0" width="2" height="2" xoffset="0" yoffset="0" xadvance="3"/>
    <char id="32" x="0" y="0" width="0" height="0" xadvance="2"/>
    <char id="200" x="2" y="0" width="2" height="2" xoffset="-1" yoffset="1" xadvance="2" page="0"/>
  </chars>
</font>)";
    // "\xC8" is byte 200, the third glyph. It is a literal of its own because a hex escape takes
    // every hex digit that follows, and the 'A' would join it. In "bare" and "broken" the
    // std::string is needed for + to append the zero byte; on a plain literal it would be pointer
    // arithmetic.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"full", full + '\0' + "A A" + '\0' +
                     "\xC8"
                     "A" +
                     '\0' + "AAAA"},
        {"bare",
         std::string(
             "<font><chars><char id=\"66\" width=\"1\" height=\"1\" xadvance=\"1\"/></chars></font>") +
             '\0' + "BB"},
        {"broken", std::string("<font><common scaleW=\"3\"></font>") + '\0' + "A"},
    };
    for (const auto& [name, text] : texts) write(folder / "font" / name, text);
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
    // This and write_fonts() add their own subfolders, so they get the top folder.
    write_models(folder);
    write_fonts(folder);
    return 0;
}
