// The chart that ends a curvefit run: the table's points as red discs and the
// chosen formula as a green curve on a 10 x 10 labelled grid, with a title and
// captions naming the formula, its fitted form and its deviation sum.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fit_table.h"
#include "plot_area.h"

namespace curvefit {

// The 400 x 300 plot area around the screen centre, its middle row 34 rows
// above centreY; all arithmetic wraps at 16 bits.
using FitChartArea = screen::PlotArea;
FitChartArea FitChartAreaAround(std::int16_t maxX, std::int16_t maxY);

// The data range, started at 1000000 / -1000000 and widened only by strictly
// smaller or larger values.
struct FitChartRange {
    Real xMin = 1000000;
    Real xMax = -1000000;
    Real yMin = 1000000;
    Real yMax = -1000000;
};
// The range of points 1..n of the table.
FitChartRange TableRange(const Column& X, const Column& Y, std::int16_t n);

// One curve value per pixel column: entry i at x = xMin + i * xPerPixel for
// i = 0..400 (the rest unused).
constexpr int curveColumns = 400;
using CurveSamples = std::array<Real, 601>;
// Samples kind k over the x range and widens the y range by the samples.
CurveSamples SampleCurve(FitChartRange& range, Real xPerPixel, int k, const Column& A,
                         const Column& B);

// Clears the text screen, opens the surface, draws the chart of kind k with
// its formula text and deviation sum S, waits for a key and closes it.
void ShowFitChart(const Column& X, const Column& Y, const Column& A, const Column& B,
                  std::int16_t n, int k, const std::string& text, Real S);

}  // namespace curvefit
