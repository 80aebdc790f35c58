// The 640 x 480 palette image and its primitives.
#include "raster/surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "raster/font_table.h"
#include "text/utf8.h"

namespace raster {
namespace {

// Whether (dx, dy) from the centre lies in the disc of radius r: inside the
// circle of radius about r + 1/2, which gives a round outline of whole pixels.
bool InDisc(long long dx, long long dy, long long r) { return dx * dx + dy * dy <= r * r + r; }

}  // namespace

std::string HexColour(int colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const Rgb& rgb = kPalette[static_cast<unsigned>(colour) % kPaletteSize];
    std::string hex = "#";
    for (std::uint8_t channel : {rgb.red, rgb.green, rgb.blue}) {
        hex += kDigits[channel >> 4];
        hex += kDigits[channel & 0xF];
    }
    return hex;
}

namespace {

// The glyph index of a code point, by binary search of the font's table.
constexpr std::uint16_t GlyphIndex(char32_t codePoint) {
    const auto* begin = std::begin(font_table::codes);
    const auto* end = std::end(font_table::codes);
    const auto* found = std::lower_bound(begin, end, codePoint, [](const font_table::CodeGlyph& entry, char32_t code) {
        return entry.codePoint < code;
    });
    const bool known = found != end && found->codePoint == codePoint;
    return known ? found->glyph : font_table::replacementGlyph;
}

// ASCII, most of the text the charts draw, looked up directly.
constexpr std::array<std::uint16_t, 128> kAsciiGlyphs = [] {
    std::array<std::uint16_t, 128> glyphs{};
    for (char32_t c = 0; c < 128; ++c) glyphs[c] = GlyphIndex(c);
    return glyphs;
}();

}  // namespace

std::uint16_t GlyphNumber(char32_t codePoint) {
    return codePoint < 128 ? kAsciiGlyphs[codePoint] : GlyphIndex(codePoint);
}

const std::uint8_t* GlyphRowsOf(std::uint16_t number) { return font_table::glyphs[number]; }

const std::uint8_t* GlyphRows(char32_t codePoint) { return GlyphRowsOf(GlyphNumber(codePoint)); }

int Surface::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= kSurfaceWidth || y >= kSurfaceHeight) return 0;
    const std::uint8_t pair = PackedRow(y)[x / 2];
    return (x & 1) != 0 ? pair & 0x0F : pair >> 4;
}

std::vector<std::uint8_t> Surface::Pixels() const {
    std::vector<std::uint8_t> pixels(kSurfaceWidth * kSurfaceHeight);
    std::uint8_t* pixel = pixels.data();
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const std::uint8_t* row = PackedRow(y);
        for (int i = 0; i < kPackedRowBytes; ++i) {
            *pixel++ = row[i] >> 4;
            *pixel++ = row[i] & 0x0F;
        }
    }
    return pixels;
}

void Surface::DrawLine(int x1, int y1, int x2, int y2, int colour) {
    // Every pixel of the line lies in the box of its end points: a box wholly
    // beside the surface draws nothing, however long the line.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= kSurfaceWidth || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= kSurfaceHeight) {
        return;
    }
    // Always from the left (or upper) end, so both directions give the same
    // pixels where the ideal line passes half-way between two.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 == y2) return DrawRow(y1, x1, x2, colour);
    if (x1 == x2) {
        // A vertical line: its rows inside the image, unclipped.
        if (x1 < 0 || x1 >= kSurfaceWidth) return;
        for (int y = std::max(y1, 0); y <= std::min(y2, kSurfaceHeight - 1); ++y) PlotInside(x1, y, colour);
        return;
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        Plot(x, y, colour);
        if (x == x2 && y == y2) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void Surface::DrawRow(int y, int left, int right, int colour) {
    if (y < 0 || y >= kSurfaceHeight) return;
    left = std::max(left, 0);
    right = std::min(right, kSurfaceWidth - 1);
    if (left > right) return;
    // The odd pixel at each end by itself, the whole bytes between at once.
    if ((left & 1) != 0) PlotInside(left++, y, colour);
    if ((right & 1) == 0 && right >= left) PlotInside(right--, y, colour);
    if (left > right) return;
    const unsigned index = static_cast<unsigned>(colour) % kPaletteSize;
    std::uint8_t* row = pixels_ + y * kPackedRowBytes;
    std::fill(row + left / 2, row + right / 2 + 1, static_cast<std::uint8_t>(index << 4 | index));
}

namespace {

// The eight pixels of a glyph row as eight nibbles, the leftmost pixel in
// the top four bits: 0xF where the row's bit is set.
constexpr std::array<std::uint32_t, 256> kRowNibbles = [] {
    std::array<std::uint32_t, 256> nibbles{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (int column = 0; column < kGlyphSize; ++column) {
            if (bits & (0x80u >> column)) nibbles[bits] |= 0xFu << (28 - 4 * column);
        }
    }
    return nibbles;
}();

}  // namespace

void Surface::DrawText(int x, int y, std::string_view utf8, int colour) {
    const unsigned index = static_cast<unsigned>(colour) % kPaletteSize;
    const std::uint64_t fill = 0x1111111111111111ull * index;
    int cellX = x;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::uint8_t* rows = GlyphRows(text::NextCodePoint(utf8, at));
        // A cell inside the image whose eight bytes from its first one lie
        // in the row is drawn a row at a time: the row's nibbles masked into
        // those bytes. Any other cell pixel by pixel, clipped.
        const bool inside =
            cellX >= 0 && y >= 0 && cellX / 2 + 8 <= kPackedRowBytes && y + kGlyphSize <= kSurfaceHeight;
        for (int row = 0; row < kGlyphSize; ++row) {
            if (rows[row] == 0) continue;
            if (inside) {
                // In memory order: the first byte holds the top nibbles.
                const std::uint64_t mask =
                    __builtin_bswap64((std::uint64_t{kRowNibbles[rows[row]]} << 32) >> (4 * (cellX & 1)));
                std::uint8_t* bytes = pixels_ + (y + row) * kPackedRowBytes + cellX / 2;
                std::uint64_t word;
                std::memcpy(&word, bytes, 8);
                word = (word & ~mask) | (fill & mask);
                std::memcpy(bytes, &word, 8);
                continue;
            }
            for (unsigned bits = rows[row]; bits != 0; bits &= bits - 1) {
                Plot(cellX + 7 - std::countr_zero(bits), y + row, colour);
            }
        }
        cellX += kGlyphSize;
    }
}

void Surface::DrawDisc(int x, int y, int radius, int outline, int fill) {
    if (radius < 0) return;
    // Only the rows and columns that can meet the image are visited.
    const int top = std::max(-radius, -y - 1);
    const int bottom = std::min(radius, kSurfaceHeight - y);
    const int left = std::max(-radius, -x - 1);
    const int right = std::min(radius, kSurfaceWidth - x);
    for (int dy = top; dy <= bottom; ++dy) {
        for (int dx = left; dx <= right; ++dx) {
            if (!InDisc(dx, dy, radius)) continue;
            const bool edge = !InDisc(dx - 1, dy, radius) || !InDisc(dx + 1, dy, radius) ||
                              !InDisc(dx, dy - 1, radius) || !InDisc(dx, dy + 1, radius);
            Plot(x + dx, y + dy, edge ? outline : fill);
        }
    }
}

}  // namespace raster
