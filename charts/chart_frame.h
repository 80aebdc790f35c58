// The chart frame of the two differential-equation charts: the 300 x 300 plot
// area right of the screen centre, its scales, the labelled grid (11
// horizontal lines over the data range, 6 vertical ones from a to b), the two
// caption lines, the broken-line curves drawn on it and their legend rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "charts/plot_area.h"

namespace charts {

// The plot area (centreX, centreY, left, right, top, bottom) and the scales.
struct ChartFrame : PlotArea {
    Real xPerPixel;  // data units of x per pixel column
    Real yMin;       // data range of the plotted values
    Real yMax;
    Real yPerPixel;  // data units of y per pixel row
};

// The plot area's width in pixel columns (and its height in rows): its
// columns are left + 0 .. left + kFrameColumns.
inline constexpr int kFrameColumns = 300;

// x units per pixel column of the frame over [a, b]: (b - a) / 300, stored.
Real FrameXPerPixel(Real a, Real b);

// Opens the graphics surface, places the plot area around the screen centre
// and sets xPerPixel = FrameXPerPixel(a, b). The data range starts empty.
ChartFrame OpenChartFrame(Real a, Real b);

// Widens the data range by one plotted value.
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
void DrawCurve(const ChartFrame& frame, Real a, Real h, std::span<const Real> values, int colour);

// A legend row under the plot area, offset pixels below its bottom edge, in
// the current colour: a sample line from left - 50 to left + 55 and the
// caption at left + 60.
void DrawLegendRow(const ChartFrame& frame, int offset, std::string_view caption);

}  // namespace charts
