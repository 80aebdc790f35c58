// The chart's text alternative, made from the texts the chart draws: one
// source for the web page's canvas and the report's inline chart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "raster/draw_call.h"

namespace display {

// "График программы NAME." and a sentence for each text of the calls in
// drawing order (title, captions, the formula, the legend, the table's rows),
// each trimmed, its runs of blanks made one, a full stop added unless it
// ends in . : ; ! or ?; blank texts and the axis letters X and Y left out.
// The scale labels, numbers as FormatFixed writes them that share their row
// (or column) with another number, are told instead as the range of each
// axis, by the labels at its two ends: "Ось X от 0.00 до 4.00, ось Y от
// -1.00 до 1.00." (left to right, bottom to top), last.
std::string ChartDescription(std::string_view program, const std::vector<raster::DrawCall>& calls);

}  // namespace display
