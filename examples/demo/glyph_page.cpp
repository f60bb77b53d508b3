/*
 * Draws the printable ASCII characters of a system font into an off-screen GDI bitmap, and returns
 * them as an XML descriptor and a BMP image held in memory. Layout and drawing share one loop, so
 * each descriptor entry gives the place of the glyph just drawn. The finished pixels then go
 * through the BMP encoder, which relies on the bitmap's layout of four bytes a pixel, top row
 * first.
 */
#include "glyph_page.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int page_size = 256;

// Low byte first, as BMP wants, whatever the machine's own order.
void put_u16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_u32(std::string& out, std::uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

// A 24-bit BMP of the page's pixels, four bytes each (blue, green, red, unused) and top row first. A BMP
// keeps its bottom row first, so the file shows the page upside down, as the font wants it.
std::string encode_bmp(const std::uint8_t* pixels) {
    // BMP rows are padded to a multiple of four bytes. 256 × 3 = 768 already is one, so no padding
    // is written; a page size that is not a multiple of four would need it.
    const std::uint32_t row_bytes = page_size * 3;
    const std::uint32_t data_offset = 14 + 40;
    std::string out;
    out += "BM";
    put_u32(out, data_offset + row_bytes * page_size);
    put_u32(out, 0);
    put_u32(out, data_offset);
    put_u32(out, 40);
    put_u32(out, page_size);
    put_u32(out, page_size);
    put_u16(out, 1);
    put_u16(out, 24);
    // The last 24 bytes of the 40-byte info header: no compression, and image size, resolution and
    // palette counts left at zero.
    for (int i = 0; i < 6; ++i) put_u32(out, 0);
    for (int y = 0; y < page_size; ++y) {
        const std::uint8_t* row = pixels + static_cast<size_t>(y) * page_size * 4;
        for (int x = 0; x < page_size; ++x) out.append(reinterpret_cast<const char*>(row + 4 * x), 3);
    }
    return out;
}

} // namespace

// False when a GDI object cannot be made, which leaves `page` untouched, or when no glyph was
// placed.
bool make_glyph_page(const char* face, int height, GlyphPage& page) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = page_size;
    // Top row first.
    info.bmiHeader.biHeight = -page_size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    HFONT font = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    bool made = false;
    if (bitmap && font && bits) {
        const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
        const HGDIOBJ old_font = SelectObject(dc, font);
        SetTextColor(dc, RGB(255, 255, 255));
        // An opaque background would fill a box around each character and could wipe ink from the
        // neighbouring cell.
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        const int line = metrics.tmHeight;

        // Each glyph's ink in a cell of its own, with a blank pixel on either side.
        std::string glyphs;
        int x = 0, y = 0, count = 0;
        for (int c = 32; c < 127; ++c) {
            ABC widths{};
            // Fails for fonts that are not TrueType; every character is then skipped and the
            // result is false.
            if (!GetCharABCWidthsA(dc, c, c, &widths)) continue;
            // abcB is the width of the ink; abcA and abcC are the spaces before and after it. With
            // 2, 9 and 1 the cell is 11 wide, the text is drawn from x - 1 so that its ink starts
            // at x + 1, xoffset is 1 and xadvance is 12.
            const int cell = std::max(static_cast<int>(widths.abcB), 1) + 2;
            if (x + cell > page_size) {
                x = 0;
                y += line + 1;
            }
            // A full page ends the loop, and the characters left over get no entry. With a line of
            // 32, rows start 33 apart and seven fit.
            if (y + line > page_size) break;
            const char glyph = static_cast<char>(c);
            TextOutA(dc, x + 1 - widths.abcA, y, &glyph, 1);
            char entry[160];
            std::snprintf(entry, sizeof entry,
                          "<char id=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                          "xadvance=\"%d\"/>\n",
                          c, x, y, cell, line, widths.abcA - 1,
                          widths.abcA + static_cast<int>(widths.abcB) + widths.abcC);
            glyphs += entry;
            x += cell;
            ++count;
        }
        // GDI may batch its drawing, so it has to be flushed before the pixels are read directly.
        GdiFlush();
        char common[128];
        std::snprintf(common, sizeof common,
                      "<common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\"/>\n", line,
                      static_cast<int>(metrics.tmAscent), page_size, page_size);
        page.descriptor = std::string("<font>\n") + common + "<chars count=\"" + std::to_string(count) +
                          "\">\n" + glyphs + "</chars>\n</font>\n";
        // `bits` belongs to the bitmap, so the pixels are copied out before it is deleted.
        page.image = encode_bmp(static_cast<const std::uint8_t*>(bits));
        made = count > 0;
        // The old objects go back first, as a font or bitmap should not be deleted while selected
        // into a context.
        SelectObject(dc, old_font);
        SelectObject(dc, old_bitmap);
    }
    if (font) DeleteObject(font);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return made;
}
