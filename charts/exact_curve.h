// The exact solution on the differential-equation charts' frame: sampled at
// every pixel column, counted in the data range, drawn in light magenta under
// the numerical curves; a column beyond the Real range breaks the curve.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "charts/chart_frame.h"

namespace charts {

// y(x) rounded to Real, or none where it lies beyond the Real range.
using ExactFunction = std::function<std::optional<Real>(Real x)>;

struct ExactCurve {
    // Column i of the plot area: x = a + i * xPerPixel stored, as the frame
    // maps x, and y(x).
    std::array<std::optional<Real>, kFrameColumns + 1> samples;
    bool complete = true;  // every column has its sample
};

// The samples over [a, b], before the frame opens.
ExactCurve SampleExactCurve(Real a, Real b, const ExactFunction& exact);

// Widens the frame's data range by every sample.
void WidenByExactCurve(ChartFrame& frame, const ExactCurve& curve);

// In light magenta (which stays set): a line from each column's sample to the
// next one's, a single pixel for a sample with neither neighbour; rows as
// DrawCurve computes them.
void DrawExactCurve(const ChartFrame& frame, const ExactCurve& curve);

}  // namespace charts
