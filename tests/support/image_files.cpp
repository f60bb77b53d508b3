#include "support/image_files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>

#include <algorithm>
#include <array>

namespace omrin::test {
namespace {

class Bytes {
public:
    Bytes& u8s(std::initializer_list<int> values) {
        for (int value : values) text_.push_back(static_cast<char>(value));
        return *this;
    }
    Bytes& le16(unsigned value) { return u8s({int(value & 0xFF), int(value >> 8 & 0xFF)}); }
    Bytes& le32(unsigned value) { return le16(value & 0xFFFF).le16(value >> 16); }
    Bytes& be16(unsigned value) { return u8s({int(value >> 8 & 0xFF), int(value & 0xFF)}); }
    Bytes& be32(unsigned value) { return be16(value >> 16).be16(value & 0xFFFF); }
    Bytes& text(const std::string& text) {
        text_ += text;
        return *this;
    }
    const std::string& str() const { return text_; }
    size_t size() const { return text_.size(); }

private:
    std::string text_;
};

u32 crc32(const std::string& bytes) {
    u32 crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

u32 adler32(const std::string& bytes) {
    u32 a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void png_chunk(Bytes& out, const std::string& type, const std::string& data) {
    out.be32(static_cast<unsigned>(data.size())).text(type).text(data).be32(crc32(type + data));
}

/// Packs codes of a fixed width, least significant bit first, as GIF wants them.
class LsbBits {
public:
    void put(unsigned code, int width) {
        for (int i = 0; i < width; ++i) {
            if (count_ == 0) bytes_.push_back(0);
            if (code >> i & 1) bytes_.back() = static_cast<char>(bytes_.back() | 1 << count_);
            count_ = (count_ + 1) % 8;
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    int count_ = 0;
};

} // namespace

Picture eight_colors() {
    return {4, 2, {red, green, blue, white, black, yellow, cyan, magenta}, {}};
}

std::string encode_bmp(const Picture& p) {
    const int row_size = (p.width * 3 + 3) / 4 * 4;
    const unsigned image_size = unsigned(row_size * p.height);
    Bytes out;
    out.text("BM").le32(54 + image_size).le32(0).le32(54);
    out.le32(40).le32(unsigned(p.width)).le32(unsigned(p.height)).le16(1).le16(24).le32(0).le32(image_size);
    out.le32(2835).le32(2835).le32(0).le32(0);
    for (int y = p.height - 1; y >= 0; --y) { // Bottom row first.
        for (int x = 0; x < p.width; ++x) out.u8s({p.at(x, y).b, p.at(x, y).g, p.at(x, y).r});
        for (int pad = p.width * 3; pad < row_size; ++pad) out.u8s({0});
    }
    return out.str();
}

std::string encode_tga(const Picture& p) {
    Bytes out;
    out.u8s({0, 0, 2}).le16(0).le16(0).u8s({0}).le16(0).le16(0);
    out.le16(unsigned(p.width)).le16(unsigned(p.height)).u8s({24, 0x20}); // Top-left origin.
    for (const Rgb& c : p.pixels) out.u8s({c.b, c.g, c.r});
    return out.str();
}

std::string encode_png(const Picture& p) {
    const bool alpha = !p.alpha.empty();
    Bytes rows;
    for (int y = 0; y < p.height; ++y) {
        rows.u8s({0}); // No filter.
        for (int x = 0; x < p.width; ++x) {
            rows.u8s({p.at(x, y).r, p.at(x, y).g, p.at(x, y).b});
            if (alpha) rows.u8s({p.alpha[size_t(y) * p.width + x]});
        }
    }
    // One stored deflate block.
    Bytes zlib;
    const auto length = unsigned(rows.size());
    zlib.u8s({0x78, 0x01, 0x01})
        .le16(length)
        .le16(~length & 0xFFFF)
        .text(rows.str())
        .be32(adler32(rows.str()));

    Bytes header;
    header.be32(unsigned(p.width)).be32(unsigned(p.height)).u8s({8, alpha ? 6 : 2, 0, 0, 0});
    Bytes out;
    out.u8s({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    png_chunk(out, "IHDR", header.str());
    png_chunk(out, "IDAT", zlib.str());
    png_chunk(out, "IEND", "");
    return out.str();
}

std::string encode_psd(const Picture& p) {
    Bytes out;
    out.text("8BPS").be16(1).u8s({0, 0, 0, 0, 0, 0}).be16(3).be32(unsigned(p.height)).be32(unsigned(p.width));
    out.be16(8).be16(3).be32(0).be32(0).be32(0).be16(0); // RGB, no extra sections, raw data.
    for (u8 Rgb::*channel : {&Rgb::r, &Rgb::g, &Rgb::b}) {
        for (const Rgb& c : p.pixels) out.u8s({c.*channel});
    }
    return out.str();
}

std::string encode_gif(const Picture& p) {
    std::vector<Rgb> palette;
    std::vector<unsigned> indices;
    for (const Rgb& c : p.pixels) {
        auto found = std::find(palette.begin(), palette.end(), c);
        if (found == palette.end()) found = palette.insert(palette.end(), c);
        indices.push_back(unsigned(found - palette.begin()));
    }
    palette.resize(256);

    Bytes out;
    out.text("GIF89a").le16(unsigned(p.width)).le16(unsigned(p.height)).u8s({0xF7, 0, 0});
    for (const Rgb& c : palette) out.u8s({c.r, c.g, c.b});
    out.u8s({0x2C}).le16(0).le16(0).le16(unsigned(p.width)).le16(unsigned(p.height)).u8s({0});

    // Literal codes only, with a clear code often enough that the code width stays at 9 bits.
    constexpr unsigned clear = 256, end = 257;
    LsbBits bits;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 200 == 0) bits.put(clear, 9);
        bits.put(indices[i], 9);
    }
    bits.put(end, 9);
    out.u8s({8});
    const std::string& data = bits.bytes();
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out.u8s({int(block.size())}).text(block);
    }
    out.u8s({0, 0x3B});
    return out.str();
}

std::string encode_hdr(const Picture& p) {
    Bytes out;
    out.text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n");
    out.text("-Y " + std::to_string(p.height) + " +X " + std::to_string(p.width) + "\n");
    // 1.0 is the mantissa 128 with the exponent 129; narrow rows are stored flat.
    for (const Rgb& c : p.pixels) {
        const bool lit = c.r || c.g || c.b;
        out.u8s({c.r ? 128 : 0, c.g ? 128 : 0, c.b ? 128 : 0, lit ? 129 : 0});
    }
    return out.str();
}

std::string encode_pic(const Picture& p) {
    Bytes out;
    out.u8s({0x53, 0x80, 0xF6, 0x34}).be32(0); // Magic, version.
    out.text(std::string(80, '\0')).text("PICT");
    out.be16(unsigned(p.width)).be16(unsigned(p.height)).be32(0x3F800000).be16(3).be16(0);
    out.u8s({0, 8, 0, 0xE0}); // One packet: 8 bits, uncompressed, red, green and blue.
    for (const Rgb& c : p.pixels) out.u8s({c.r, c.g, c.b});
    return out.str();
}

Picture decode(const std::string& bytes) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                         &width, &height, &channels, 3);
    Picture picture;
    if (!rgb) return picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i)
        picture.pixels.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    stbi_image_free(rgb);
    return picture;
}

} // namespace omrin::test
