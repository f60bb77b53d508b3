#include "gpu/jpeg_writer.h"

#include "core/file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace omrin {
namespace {

using Block = std::array<float, 64>;

// ITU-T T.81 Table K.1 and Table K.2, in natural (row-major) order.
constexpr u8 luminance_quantisation[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55, //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62, //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92, //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr u8 chrominance_quantisation[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// Tables K.3 to K.6: the number of codes of each length from 1 to 16, then the symbols in code order.
constexpr u8 dc_luminance_counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr u8 dc_chrominance_counts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr u8 dc_symbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

constexpr u8 ac_luminance_counts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr u8 ac_luminance_symbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};
constexpr u8 ac_chrominance_counts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr u8 ac_chrominance_symbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
};

template <size_t Size>
constexpr int count_codes(const u8 (&counts)[Size]) {
    int total = 0;
    for (u8 count : counts) total += count;
    return total;
}
static_assert(count_codes(dc_luminance_counts) == 12 && count_codes(dc_chrominance_counts) == 12);
static_assert(count_codes(ac_luminance_counts) == 162 && count_codes(ac_chrominance_counts) == 162);

/// The zigzag position of each natural index: the order in which the anti-diagonals are walked, turning at
/// every edge.
constexpr std::array<u8, 64> make_zigzag() {
    std::array<u8, 64> position{};
    int row = 0;
    int column = 0;
    for (int i = 0; i < 64; ++i) {
        position[static_cast<size_t>(row) * 8 + static_cast<size_t>(column)] = static_cast<u8>(i);
        if ((row + column) % 2 == 0) { // Going up and right.
            if (column == 7)
                ++row;
            else if (row == 0)
                ++column;
            else
                --row, ++column;
        } else { // Going down and left.
            if (row == 7)
                ++column;
            else if (column == 0)
                ++row;
            else
                ++row, --column;
        }
    }
    return position;
}
constexpr std::array<u8, 64> zigzag = make_zigzag();
static_assert(zigzag[1] == 1 && zigzag[2] == 5 && zigzag[8] == 2 && zigzag[9] == 4 && zigzag[63] == 63);

struct HuffmanCode {
    u16 bits = 0;
    u16 length = 0;
};
using HuffmanTable = std::array<HuffmanCode, 256>;

/// The canonical codes of Annex C: shortest first, each length continuing from the last code, doubled.
HuffmanTable make_codes(const u8 (&counts)[16], const u8* symbols) {
    HuffmanTable table{};
    unsigned code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int k = 0; k < counts[length - 1]; ++k) {
            table[*symbols++] = {static_cast<u16>(code), static_cast<u16>(length)};
            ++code;
        }
        code <<= 1;
    }
    return table;
}

/// Bytes go out with an FF always followed by 00, so that no marker can appear in the coded data. They are
/// gathered and written a buffer at a time: a call to the C library per byte would cost more than the coding.
class BitWriter {
public:
    explicit BitWriter(std::FILE* file) : file_(file) {}
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    /// `length` is at most 32; the bits above it must be clear.
    void put(u32 bits, int length) {
        accumulator_ = (accumulator_ << length) | bits;
        count_ += length;
        if (count_ < 32) return;
        if (used_ + most_bytes_per_drain > buffer_.size()) flush_buffer();
        while (count_ >= 8) {
            count_ -= 8;
            const auto byte = static_cast<u8>(accumulator_ >> count_);
            buffer_[used_++] = byte;
            if (byte == 0xFF) buffer_[used_++] = 0;
        }
    }

    void put(const HuffmanCode& code) { put(code.bits, code.length); }

    /// A code and the `length` bits that follow it: at most 16 and 16.
    void put(const HuffmanCode& code, u16 bits, int length) {
        put((u32(code.bits) << length) | bits, code.length + length);
    }

    /// Hands the whole bytes to the file. The bits short of a byte are dropped.
    void flush() {
        if (used_ + most_bytes_per_drain > buffer_.size()) flush_buffer();
        for (; count_ >= 8; count_ -= 8) {
            const auto byte = static_cast<u8>(accumulator_ >> (count_ - 8));
            buffer_[used_++] = byte;
            if (byte == 0xFF) buffer_[used_++] = 0;
        }
        count_ = 0;
        flush_buffer();
    }

private:
    // Up to 31 bits wait between calls and a call adds up to 32, so one drain takes out up to 7 bytes, each
    // of which may be an FF that needs a 00 after it.
    static constexpr size_t most_bytes_per_drain = (31 + 32) / 8 * 2;

    void flush_buffer() {
        if (used_ > 0) std::fwrite(buffer_.data(), 1, used_, file_);
        used_ = 0;
    }

    std::FILE* file_;
    u64 accumulator_ = 0; ///< The last count_ bits are still to go out.
    int count_ = 0;
    std::array<u8, 65536> buffer_;
    size_t used_ = 0;
};

struct ComponentTables {
    const HuffmanTable& dc;
    const HuffmanTable& ac;
    const std::array<float, 64>& reciprocals;
};

/// The number of bits of |value|, and the bits that stand for value: negative ones as value - 1.
std::pair<int, u16> magnitude(int value) {
    const auto size = static_cast<unsigned>(std::abs(value));
    const int length = size == 0 ? 0 : 32 - __builtin_clz(size);
    const int bits = (value < 0 ? value - 1 : value) & ((1 << length) - 1);
    return {length, static_cast<u16>(bits)};
}

/// The scaled DCT of JpegForwardDct(), where the compiler can see it: the blocks are transformed through
/// this one, so that their sixteen passes are inlined.
inline void forward_dct(float& d0, float& d1, float& d2, float& d3, float& d4, float& d5, float& d6,
                        float& d7) {
    const float t0 = d0 + d7, t7 = d0 - d7;
    const float t1 = d1 + d6, t6 = d1 - d6;
    const float t2 = d2 + d5, t5 = d2 - d5;
    const float t3 = d3 + d4, t4 = d3 - d4;

    const float e10 = t0 + t3, e13 = t0 - t3;
    const float e11 = t1 + t2, e12 = t1 - t2;
    d0 = e10 + e11;
    d4 = e10 - e11;
    const float z1 = (e12 + e13) * 0.70710677f;
    d2 = e13 + z1;
    d6 = e13 - z1;

    const float o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
    const float z5 = (o10 - o12) * 0.38268343f;
    const float z2 = 0.5411961f * o10 + z5;
    const float z4 = 1.306563f * o12 + z5;
    const float z3 = o11 * 0.70710677f;
    const float z11 = t7 + z3, z13 = t7 - z3;
    d5 = z13 + z2;
    d3 = z13 - z2;
    d1 = z11 + z4;
    d7 = z11 - z4;
}

void dct_8(float* d, size_t stride) {
    forward_dct(d[0], d[stride], d[2 * stride], d[3 * stride], d[4 * stride], d[5 * stride], d[6 * stride],
                d[7 * stride]);
}

/// Transforms, quantises and codes one block of 64 samples in natural order; returns its DC coefficient,
/// the predictor of the component's next block.
int JpegEncodeBlock(BitWriter& out, Block& block, const ComponentTables& tables, int previous_dc) {
    for (size_t row = 0; row < 8; ++row) dct_8(&block[row * 8], 1);
    for (size_t column = 0; column < 8; ++column) dct_8(&block[column], 8);

    // Rounded half away from zero. Truncating v + 0.5 or v - 0.5, whose sign is v's, is the floor or the
    // ceiling that the rule names, and the loop has no branch for the compiler to keep it from vectorising.
    std::array<int, 64> natural;
    for (size_t i = 0; i < 64; ++i) {
        const float v = block[i] * tables.reciprocals[i];
        natural[i] = static_cast<int>(v + std::copysign(0.5f, v));
    }
    std::array<int, 64> coefficients;
    for (size_t i = 0; i < 64; ++i) coefficients[zigzag[i]] = natural[i];

    const int diff = coefficients[0] - previous_dc;
    const auto [dc_length, dc_bits] = magnitude(diff);
    out.put(tables.dc[static_cast<size_t>(dc_length)], dc_bits, dc_length);

    int end = 63;
    while (end > 0 && coefficients[static_cast<size_t>(end)] == 0) --end;
    const HuffmanCode& end_of_block = tables.ac[0x00];
    if (end == 0) {
        out.put(end_of_block);
        return coefficients[0];
    }
    int run = 0;
    for (size_t i = 1; i <= static_cast<size_t>(end); ++i) {
        if (coefficients[i] == 0) {
            ++run;
            continue;
        }
        for (; run >= 16; run -= 16) out.put(tables.ac[0xF0]);
        const auto [length, bits] = magnitude(coefficients[i]);
        out.put(tables.ac[static_cast<size_t>(run) * 16 + static_cast<size_t>(length)], bits, length);
        run = 0;
    }
    if (end != 63) out.put(end_of_block);
    return coefficients[0];
}

} // namespace

void JpegForwardDct(float* d0, float* d1, float* d2, float* d3, float* d4, float* d5, float* d6, float* d7) {
    forward_dct(*d0, *d1, *d2, *d3, *d4, *d5, *d6, *d7);
}

bool WriteJpeg(const char* filename, const unsigned char* pixels, int width, int height, int components,
               int quality) {
    if (!filename || !pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    if (components < 1 || components > 4 || components == 2) return false;
    const File file = open_file(filename, "wb");
    if (!file) return false;

    quality = quality == 0 ? 90 : std::clamp(quality, 1, 100);
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;

    u8 luminance[64];
    u8 chrominance[64];
    for (size_t i = 0; i < 64; ++i) {
        luminance[zigzag[i]] =
            static_cast<u8>(std::clamp((luminance_quantisation[i] * scale + 50) / 100, 1, 255));
        chrominance[zigzag[i]] =
            static_cast<u8>(std::clamp((chrominance_quantisation[i] * scale + 50) / 100, 1, 255));
    }

    constexpr float dct_scale[8] = {2.828427f, 3.923141f, 3.695518f, 3.325878f,
                                    2.828427f, 2.222281f, 1.530734f, 0.780361f};
    std::array<float, 64> luminance_reciprocals{};
    std::array<float, 64> chrominance_reciprocals{};
    for (size_t k = 0; k < 64; ++k) {
        const float factor = dct_scale[k / 8] * dct_scale[k % 8];
        luminance_reciprocals[k] = 1.0f / (luminance[zigzag[k]] * factor);
        chrominance_reciprocals[k] = 1.0f / (chrominance[zigzag[k]] * factor);
    }

    std::FILE* out = file.get();
    const auto put_bytes = [out](std::initializer_list<int> bytes) {
        for (int byte : bytes) std::fputc(byte, out);
    };
    const auto put_table = [out](const u8* table, size_t size) { std::fwrite(table, 1, size, out); };

    put_bytes({0xFF, 0xD8});
    put_bytes({0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
               0x00, 0x00});
    put_bytes({0xFF, 0xDB, 0x00, 0x84, 0x00});
    put_table(luminance, 64);
    put_bytes({0x01});
    put_table(chrominance, 64);
    put_bytes({0xFF, 0xC0, 0x00, 0x11, 0x08, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 0x03, 0x01,
               0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    put_bytes({0xFF, 0xC4, 0x01, 0xA2, 0x00});
    put_table(dc_luminance_counts, 16);
    put_table(dc_symbols, 12);
    put_bytes({0x10});
    put_table(ac_luminance_counts, 16);
    put_table(ac_luminance_symbols, 162);
    put_bytes({0x01});
    put_table(dc_chrominance_counts, 16);
    put_table(dc_symbols, 12);
    put_bytes({0x11});
    put_table(ac_chrominance_counts, 16);
    put_table(ac_chrominance_symbols, 162);
    put_bytes({0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});

    const HuffmanTable dc_luminance = make_codes(dc_luminance_counts, dc_symbols);
    const HuffmanTable dc_chrominance = make_codes(dc_chrominance_counts, dc_symbols);
    const HuffmanTable ac_luminance = make_codes(ac_luminance_counts, ac_luminance_symbols);
    const HuffmanTable ac_chrominance = make_codes(ac_chrominance_counts, ac_chrominance_symbols);
    const ComponentTables y_tables{dc_luminance, ac_luminance, luminance_reciprocals};
    const ComponentTables c_tables{dc_chrominance, ac_chrominance, chrominance_reciprocals};

    BitWriter bits(out);
    int y_dc = 0;
    int cb_dc = 0;
    int cr_dc = 0;
    const size_t row_size = static_cast<size_t>(width) * static_cast<size_t>(components);
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            Block y_block;
            Block cb_block;
            Block cr_block;
            for (int r = 0; r < 8; ++r) {
                const auto row = static_cast<size_t>(std::min(y + r, height - 1));
                for (int c = 0; c < 8; ++c) {
                    const auto column = static_cast<size_t>(std::min(x + c, width - 1));
                    const unsigned char* pixel =
                        pixels + row * row_size + column * static_cast<size_t>(components);
                    const float red = pixel[0];
                    const float green = components == 1 ? pixel[0] : pixel[1];
                    const float blue = components == 1 ? pixel[0] : pixel[2];
                    const size_t i = static_cast<size_t>(r) * 8 + static_cast<size_t>(c);
                    y_block[i] = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
                    cb_block[i] = 0.5f * blue - (0.16874f * red + 0.33126f * green);
                    cr_block[i] = 0.5f * red - 0.41869f * green - 0.08131f * blue;
                }
            }
            y_dc = JpegEncodeBlock(bits, y_block, y_tables, y_dc);
            cb_dc = JpegEncodeBlock(bits, cb_block, c_tables, cb_dc);
            cr_dc = JpegEncodeBlock(bits, cr_block, c_tables, cr_dc);
        }
    }

    bits.put(0x7F, 7);
    bits.flush();
    put_bytes({0xFF, 0xD9});
    // A full disk shows at the latest when the last buffer is flushed.
    const bool written = std::ferror(out) == 0 && std::fflush(out) == 0;
    return written;
}

} // namespace omrin
