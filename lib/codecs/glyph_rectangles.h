// A glyph's set pixels as whole-pixel rectangles, as the vector writers
// (SVG, PDF) draw the console font's glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace codecs {

// A rectangle of the 8 x 8 cell, (0, 0) its top-left pixel, y downwards.
struct GlyphRectangle {
    int x, y, width, height;
};

// Each run of a row's set pixels (eight rows, bit 7 the leftmost pixel),
// joined with the same columns of the rows below while they are set, as one
// rectangle: they neither overlap nor leave a set pixel out. None for a
// blank glyph.
std::vector<GlyphRectangle> GlyphRectangles(const std::uint8_t* rows);

}  // namespace codecs
