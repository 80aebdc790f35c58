// The picture behind the graphics surface: a 640 x 480 image of palette
// indexes with the primitives the charts use (pixel, line, 8 x 8 text, disc),
// all clipped to the image, and the default 16-colour palette. The image's
// pixels are the caller's (150 KB, two pixels a byte, row by row), so that
// they are had as any other memory is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace raster {

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 480;
inline constexpr int kGlyphSize = 8;
inline constexpr int kPaletteSize = 16;
inline constexpr int kPackedRowBytes = kSurfaceWidth / 2;

// The pixels of one image, two a byte (the left one in the high four bits),
// row by row; all zero is a blank (black) image.
using PackedPixels = std::array<std::uint8_t, std::size_t{kPackedRowBytes} * kSurfaceHeight>;

struct Rgb {
    std::uint8_t red, green, blue;
};

inline constexpr std::array<Rgb, kPaletteSize> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// "#RRGGBB" in upper case for a palette index (taken modulo 16).
std::string HexColour(int colour);

// The eight rows of the glyph of a code point (bit 7 is the leftmost pixel);
// a code point the font lacks gets the replacement glyph.
const std::uint8_t* GlyphRows(char32_t codePoint);
// The font's number of that glyph, and the rows of a glyph by its number: a
// drawing that defines each glyph once refers to it by the number.
std::uint16_t GlyphNumber(char32_t codePoint);
const std::uint8_t* GlyphRowsOf(std::uint16_t number);

// Drawing on pixels the caller provides and keeps for as long as the surface
// is used (a copy of a surface draws on the same pixels). Colours are
// palette indexes; they are stored modulo 16.
class Surface {
public:
    explicit Surface(PackedPixels& pixels) : pixels_(pixels.data()) {}

    // The colour at (x, y); 0 (black) outside the image.
    int At(int x, int y) const;
    // A copy of the image, one palette index a byte, row by row.
    std::vector<std::uint8_t> Pixels() const;
    // Row y (0 <= y < 480), two pixels a byte, the left one in the high four
    // bits.
    const std::uint8_t* PackedRow(int y) const { return pixels_ + y * kPackedRowBytes; }

    // Sets one pixel; a point outside the image is ignored. The primitives
    // below clip as well, each in its own way: a horizontal or vertical line
    // and a glyph row that lie in the image are drawn without a test per
    // pixel, the rest pixel by pixel through Plot.
    void Plot(int x, int y, int colour) {
        if (static_cast<unsigned>(x) >= kSurfaceWidth || static_cast<unsigned>(y) >= kSurfaceHeight) return;
        PlotInside(x, y, colour);
    }
    // A straight line, both end points drawn.
    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    // UTF-8 text, each character an 8 x 8 cell left to right from (x, y);
    // only the glyph's set pixels are drawn. A malformed byte draws the
    // replacement glyph.
    void DrawText(int x, int y, std::string_view utf8, int colour);
    // A filled disc of the given radius: its outermost pixels in the outline
    // colour, the rest in the fill colour. A negative radius draws nothing.
    void DrawDisc(int x, int y, int radius, int outline, int fill);

private:
    // The pixels left..right of row y that lie in the image.
    void DrawRow(int y, int left, int right, int colour);
    // Plot for a point known to lie in the image.
    void PlotInside(int x, int y, int colour) {
        std::uint8_t& pair = pixels_[y * kPackedRowBytes + x / 2];
        const unsigned index = static_cast<unsigned>(colour) % kPaletteSize;
        pair = (x & 1) != 0 ? static_cast<std::uint8_t>((pair & 0xF0) | index)
                            : static_cast<std::uint8_t>((pair & 0x0F) | index << 4);
    }

    std::uint8_t* pixels_;
};

}  // namespace raster
