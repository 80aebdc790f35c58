// The table chart: a typed table of points drawn in typed order as a red
// broken line on the labelled grid.
#pragma once

#include <cstdint>

#include "charts/data_range.h"
#include "display/result_table.h"

namespace tableplot {

using charts::Column;
using numbers::Real;

// The run's table of results: points 1..n as stored, in the order typed
// (none for n < 1).
display::ResultTable PointsTable(std::int16_t n, const Column& X, const Column& Y);

// Hands over the table of points, opens the surface, draws the grid (Nx horizontal, Ny vertical lines over
// the data range of points 1..n) and points 1..n joined in order by a red
// line, waits for a key and closes the surface. n must not exceed
// charts::kMaxPoints. Zero sizes, a single grid line or an empty range stop
// the run with a run-time error.
void ShowTableChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, std::int16_t n, const Column& X,
                    const Column& Y);

}  // namespace tableplot
