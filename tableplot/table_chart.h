// The table chart: a typed table of points drawn in typed order as a red
// broken line on the labelled grid.
#pragma once

#include <array>
#include <cstdint>

#include "grid_chart.h"

namespace tableplot {

// Room for the points of one table; point k (from 1) is entry k - 1.
constexpr int maxPoints = 50;
using Column = std::array<Real, maxPoints>;

// The data range of a table: from xMin = yMin = 1000000 and
// xMax = yMax = -1000000, widened by each point's strictly smaller or larger
// coordinates. With no points it keeps those starting values.
struct DataRange {
    Real xMin = 1000000;
    Real xMax = -1000000;
    Real yMin = 1000000;
    Real yMax = -1000000;
};
// Points 1..n of the columns (n <= maxPoints; none when n <= 0).
DataRange TableRange(std::int16_t n, const Column& X, const Column& Y);

// The pixel of point (x, y): each coordinate rounded as a whole,
// round(left + (x - xMin) / xPerPixel) and round(bottom - (y - yMin) / yPerPixel).
struct Pixel {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const Pixel&) const = default;
};
Pixel PointPixel(const PlotArea& area, const DataRange& range, Real xPerPixel, Real yPerPixel,
                 Real x, Real y);

// Opens the surface, draws the grid (Nx horizontal, Ny vertical lines over
// the data range) and points 1..n joined in order by a red line, waits for a
// key and closes the surface. n must not exceed maxPoints. Zero sizes, a
// single grid line or an empty range stop the run with a run-time error.
void ShowTableChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny,
                    std::int16_t n, const Column& X, const Column& Y);

}  // namespace tableplot
