// The data range of a chart and the one value every range starts from.
// Conventions: a range starts empty at min = kRangeStart, max = -kRangeStart
// and is widened only by strictly smaller or larger values, so values beyond
// the start never replace it. Table columns are indexed from 1.
#pragma once

#include <cstdint>

#include "charts/one_based_array.h"
#include "numbers/real.h"

namespace charts {

using numbers::Real;

// The start of every data range: min = 1000000, max = -1000000.
inline constexpr numbers::Extended kRangeStart = 1000000;

// Room for the points of one typed table.
inline constexpr int kMaxPoints = 50;
// A column of a typed table: entries 1..n, at most kMaxPoints.
using Column = OneBasedArray<Real, kMaxPoints>;

struct DataRange {
    Real xMin = kRangeStart;
    Real xMax = -kRangeStart;
    Real yMin = kRangeStart;
    Real yMax = -kRangeStart;
};

// value replaces min if it is strictly smaller, then max if strictly larger.
void WidenRange(Real& min, Real& max, Real value);

// A flat range (min = max: every value the same, v) made scalable: [v - d,
// v + d] with d = max(|v|, 1) / 2, exact, each end computed in extended
// precision and stored. Any other range is left as it is. A chart widens its
// y range so where the range would otherwise divide 0 by 0, once its x range
// is known not to be empty (a flat result is an answer; one point is not).
void WidenFlatRange(Real& min, Real& max);

// The range of points 1..n of a table (none when n <= 0): X widens the x
// range, Y the y range.
DataRange TableRange(const Column& X, const Column& Y, std::int16_t n);

}  // namespace charts
