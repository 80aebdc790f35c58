// The function chart: a function sampled once per pixel column over [a, b]
// and drawn as single red pixels on the labelled grid of the table chart.
#pragma once

#include <array>
#include <cstdint>

#include "grid_chart.h"

namespace funcplot {

using screen::Real;
using RealFunction = Real(Real);

// Room for the samples of the widest grid: one per pixel column 0..Wx.
constexpr int maxGridWidth = 600;

// The samples of one chart: entry i is f(a + i * xPerPixel), i = 0..Wx, with
// the range of the samples (from yMin = 1000000, yMax = -1000000, widened by
// strictly smaller or larger values).
struct Sampling {
    Real xPerPixel;
    std::array<Real, maxGridWidth + 1> samples{};
    Real yMin = 1000000;
    Real yMax = -1000000;
};

// xPerPixel = (b - a) / Wx, then f called Wx + 1 times in order of increasing
// column (none for a negative Wx). Wx must not exceed maxGridWidth; Wx = 0 is
// a division by zero (error 200, or 207 when a = b).
Sampling SampleFunction(std::int16_t Wx, Real a, Real b, RealFunction& f);

// The row of a sample: only the offset from bottom is rounded,
// bottom - round((sample - yMin) / yPerPixel).
std::int16_t SampleRow(std::int16_t bottom, Real sample, Real yMin, Real yPerPixel);

// Samples f, opens the surface, draws the grid (Nx horizontal lines over the
// range of the samples, Ny vertical lines from a to b) in light blue and the
// samples as red pixels, waits for a key and closes the surface. Wx must not
// exceed maxGridWidth.
void ShowFunctionChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, Real a,
                       Real b, RealFunction& f);

}  // namespace funcplot
