// The labelled grid every chart draws: horizontal grid lines from the bottom
// up, each labelled left of the area with its y value, "X" right of the
// bottom line; vertical grid lines from the left edge rightwards, each
// labelled below the area with its x value, "Y" above the left edge. The
// charts differ only in the numbers of lines, the values at the ends and the
// scales, which are parameters here. The value step between lines is not
// rounded, the pixel step is: the last line is labelled with the end value
// wherever it falls.
#pragma once

#include <cstdint>
#include <string>

#include "charts/plot_area.h"

namespace charts {

// Spacing of lineCount grid lines spread from first to last: the value step
// (last - first) / (lineCount - 1), stored, and the pixel step, the value step
// over perPixel rounded. One line divides by zero (error 200, or 207 for an
// empty range); an empty range with any other count is 0/0 (error 207).
struct GridSpacing {
    Real valueStep;
    std::int16_t pixelStep = 0;
};
GridSpacing SpaceGrid(Real first, Real last, std::int16_t lineCount, Real perPixel);

// The label of grid line `index` (0 for the first): first + index * valueStep,
// stored as Real, in six characters with two decimals (longer when needed).
std::string GridLabel(Real first, int index, Real valueStep);

// Spaces lineCount horizontal lines over [yMin, yMax], then in light blue
// draws them from `bottom` upwards, each followed by its label at
// (left - 55, row - 7), and "X" at (right + 10, bottom - 5). No lines for a
// count of 0 or less.
void DrawHorizontalGrid(const PlotArea& area, std::int16_t lineCount, Real yMin, Real yMax, Real yPerPixel);

// Spaces lineCount vertical lines over [xFirst, xLast] (xFirst at `left`),
// then draws them rightwards in the current colour, each followed by its
// label at (col - 27, bottom + 10), and "Y" at (left - 3, top - 15).
void DrawVerticalGrid(const PlotArea& area, std::int16_t lineCount, Real xFirst, Real xLast, Real xPerPixel);

}  // namespace charts
