// The SVG listing of the surface: a black background, then one element per
// drawing call in drawing order, one element per line, with the calls' own
// unclipped coordinates and the palette colours in upper-case hex. Beside
// the elements, what makes any renderer draw the PNG's pixels: each glyph the
// texts use defined once as a path and placed for each character (the text
// elements stay, for selecting and searching, but are not painted), lines and
// discs moved onto the pixel centres, and edges kept crisp. With the record
// of the run, its text form in a <metadata> element before the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_record.h"
#include "raster/draw_call.h"

namespace codecs {

// The complete SVG document of the calls, with the record when there is one.
std::string EncodeSvg(const std::vector<raster::DrawCall>& calls, const base::RunRecord* record = nullptr);

// The path data of a glyph's set pixels (eight rows, bit 7 the leftmost
// pixel) in its cell from (0, 0) to (8, 8): whole-pixel rectangles that
// neither overlap nor leave a set pixel out; "" for a blank glyph.
std::string GlyphOutline(const std::uint8_t* rows);

}  // namespace codecs
