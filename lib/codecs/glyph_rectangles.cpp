// The rectangles of a glyph, found row by row from the top.
#include "codecs/glyph_rectangles.h"

#include <cstring>

#include "raster/surface.h"

namespace codecs {

using raster::kGlyphSize;

std::vector<GlyphRectangle> GlyphRectangles(const std::uint8_t* rows) {
    std::uint8_t left[kGlyphSize];  // the pixels not yet in a rectangle
    std::memcpy(left, rows, kGlyphSize);
    std::vector<GlyphRectangle> rectangles;
    for (int row = 0; row < kGlyphSize; ++row) {
        for (int column = 0; column < kGlyphSize; ++column) {
            if ((left[row] & (0x80u >> column)) == 0) continue;
            int width = 0;
            while (column + width < kGlyphSize && (left[row] & (0x80u >> (column + width))) != 0) ++width;
            const unsigned run = ((0xFFu << (kGlyphSize - width)) & 0xFFu) >> column;
            int height = 0;
            while (row + height < kGlyphSize && (left[row + height] & run) == run) {
                left[row + height] = static_cast<std::uint8_t>(left[row + height] & ~run);
                ++height;
            }
            rectangles.push_back({column, row, width, height});
            column += width - 1;
        }
    }
    return rectangles;
}

}  // namespace codecs
