// The chart that ends a curvefit run: the table's points as red discs and the
// chosen formula as a green curve on a 10 x 10 labelled grid, with a title and
// captions naming the formula, its fitted form and its deviation sum.
#pragma once

#include <cstdint>
#include <string>

#include "charts/column_curve.h"
#include "charts/plot_area.h"
#include "curvefit/fit_table.h"
#include "display/result_table.h"

namespace curvefit {

// The run's table of results: the seven kinds in order, each with its name,
// its formula as the chart writes it, A, B, the sum of squared deviations
// and 1 for the chosen kind (0 for the others).
display::ResultTable KindsTable(const KindFits& fits, int chosen);

// The 400 x 300 plot area around the screen centre, its middle row 34 rows
// above centreY; all arithmetic wraps at 16 bits.
charts::PlotArea FitChartAreaAround(std::int16_t maxX, std::int16_t maxY);

// One curve value per pixel column: entry i at x = xMin + i * xPerPixel for
// i = 0..kCurveColumns.
constexpr int kCurveColumns = 400;
// Samples kind k over the x range and widens the y range by the samples.
charts::ColumnSamples SampleCurve(charts::DataRange& range, Real xPerPixel, int k, const KindArray& A,
                                  const KindArray& B);

// Clears the text screen, opens the surface, draws the chart of kind k with
// its formula text and deviation sum S, waits for a key and closes it.
void ShowFitChart(const Column& X, const Column& Y, const KindArray& A, const KindArray& B, std::int16_t n, int k,
                  const std::string& text, Real S);

}  // namespace curvefit
