// The picture behind the graphics surface: a 640 x 480 image of palette
// indexes with the primitives the charts use (pixel, line, 8 x 8 text, disc),
// all clipped to the image, and the default 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 480;
inline constexpr int kGlyphSize = 8;
inline constexpr int kPaletteSize = 16;

struct Rgb {
    std::uint8_t red, green, blue;
};

inline constexpr std::array<Rgb, kPaletteSize> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// "#RRGGBB" in upper case for a palette index (taken modulo 16).
std::string HexColour(int colour);

// The eight rows of the glyph of a code point (bit 7 is the leftmost pixel);
// a code point the font lacks gets the replacement glyph.
const std::uint8_t* GlyphRows(char32_t codePoint);

// Colours are palette indexes; they are stored modulo 16.
class Surface {
public:
    Surface();

    // The colour at (x, y); 0 (black) outside the image.
    int At(int x, int y) const;
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // Sets one pixel; a point outside the image is ignored. Every primitive
    // draws through this one, so clipping lives only here.
    void Plot(int x, int y, int colour);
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
    std::vector<std::uint8_t> pixels_;
};

// The code points of a UTF-8 string; a malformed or truncated sequence gives
// U+FFFD for its first byte and decoding goes on after it.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace screen
