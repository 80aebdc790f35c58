// The function chart: a function sampled once per pixel column over [a, b]
// and drawn as single red pixels on the labelled grid.
#pragma once

#include <cstdint>

#include "charts/column_curve.h"
#include "display/result_table.h"

namespace funcplot {

using numbers::Real;
using RealFunction = Real(Real);

// The widest grid: one sample per pixel column 0..Wx.
constexpr int kMaxGridWidth = charts::kMaxSampleColumn;

// The samples of one chart: entry i is f(x[i]), x[i] = a + i * xPerPixel
// stored, i = 0..Wx, with the range of the samples (from the start of every
// data range, widened by strictly smaller or larger values).
struct Sampling {
    Real xPerPixel;
    charts::ColumnSamples x{};
    charts::ColumnSamples samples{};
    Real yMin = charts::kRangeStart;
    Real yMax = -charts::kRangeStart;
};

// xPerPixel = (b - a) / Wx, then f called Wx + 1 times in order of increasing
// column (none for a negative Wx). Wx must not exceed kMaxGridWidth; Wx = 0 is
// a division by zero (error 200, or 207 when a = b).
Sampling SampleFunction(std::int16_t Wx, Real a, Real b, RealFunction& f);

// The run's table of results: one row per sample, the abscissa f was
// evaluated at and the sample, for columns 0..Wx.
display::ResultTable SamplesTable(const Sampling& sampling, std::int16_t Wx);

// Hands over the table of samples, opens the surface, draws the grid (Nx
// horizontal lines over the range of the samples, Ny vertical lines from a
// to b) in light blue and the samples as red pixels, waits for a key and
// closes the surface.
void ShowSampledChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, Real a, Real b,
                      const Sampling& sampling);

}  // namespace funcplot
