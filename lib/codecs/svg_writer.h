// The SVG listing of the surface: a black background, then one element per
// drawing call in drawing order, one element per line, with the calls' own
// unclipped coordinates and the palette colours in upper-case hex.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "raster/draw_call.h"

namespace screen {

// The complete SVG document of the calls.
std::string EncodeSvg(const std::vector<DrawCall>& calls);

// The text with & < > " replaced by their XML entities.
std::string XmlEscape(std::string_view text);

}  // namespace screen
