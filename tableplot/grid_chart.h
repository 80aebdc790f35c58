// The labelled grid of the table chart, which the function chart draws too:
// the plot area of Wx x Wy pixels around the screen centre, Nx horizontal grid
// lines labelled with y values and Ny vertical ones labelled with x values.
#pragma once

#include <cstdint>
#include <string>

#include "plot_area.h"
#include "real.h"

namespace tableplot {

using screen::Real;

// The plot area: Wx div 2 and Wy div 2 pixels either side of the centre, so an
// odd size gives an area one pixel narrower (lower) than typed.
using screen::PlotArea;

// The plot area around (maxX div 2, maxY div 2); all arithmetic wraps at 16 bits.
PlotArea PlotAreaAround(std::int16_t maxX, std::int16_t maxY, std::int16_t Wx, std::int16_t Wy);
// The plot area on the open surface.
PlotArea ScreenPlotArea(std::int16_t Wx, std::int16_t Wy);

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
// stored, in six characters with two decimals.
std::string GridLabel(Real first, int index, Real valueStep);

// Spaces the Nx horizontal grid lines over [yMin, yMax], then in light blue
// draws them from `bottom` upwards, each followed by its label left of the
// area, and "X" right of the bottom line.
void DrawHorizontalGrid(const PlotArea& area, std::int16_t Nx, Real yMin, Real yMax,
                        Real yPerPixel);

// Spaces the Ny vertical grid lines over [xFirst, xLast] (xFirst at `left`),
// then draws them rightwards in the current colour, each followed by its label
// below the area, and "Y" above the left edge.
void DrawVerticalGrid(const PlotArea& area, std::int16_t Ny, Real xFirst, Real xLast,
                      Real xPerPixel);

}  // namespace tableplot
