// The chart frame shared by the two differential-equation charts: the 300 x 300
// plot area right of the screen centre, its scales, the labelled grid and the
// broken-line curves drawn on it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "plot_area.h"
#include "real.h"

namespace bvpsolve {

using screen::Real;

// The plot area (centreX, centreY, left, right, top, bottom) and the scales.
struct ChartFrame : screen::PlotArea {
    Real xPerPixel;  // data units of x per pixel column
    Real yMin;       // data range of the plotted values
    Real yMax;
    Real yPerPixel;  // data units of y per pixel row
};

// Opens the graphics surface, places the plot area around the screen centre
// and sets xPerPixel = (b - a) / 300. The data range starts empty:
// yMin = 1.0E6, yMax = -1.0E6.
ChartFrame OpenChartFrame(Real a, Real b);

// Widens the data range by one plotted value: it replaces yMin if strictly
// smaller, then yMax if strictly larger.
void WidenDataRange(ChartFrame& frame, Real value);

// Sets yPerPixel from the data range and draws in light blue the 11
// horizontal grid lines with their value labels, "X", the 6 vertical grid
// lines with their labels from a to b, and "Y". Equal yMin and yMax stop the
// run with error 207 before anything is drawn.
void DrawChartGrid(ChartFrame& frame, Real a, Real b);

// The two white caption lines over the chart: the title and, below it, the
// order of the equations ("ВТОРОГО ПОРЯДКА", "ПЕРВОГО ПОРЯДКА").
void DrawChartCaptions(const ChartFrame& frame, std::string_view order);

// Draws the node values as a broken line in the given colour (the colour
// stays set afterwards). Node k of the span lies at the abscissa reached from
// a by k additions of h; nothing but the colour is set for a single node.
void DrawCurve(const ChartFrame& frame, Real a, Real h, std::span<const Real> values,
               int colour);

}  // namespace bvpsolve
