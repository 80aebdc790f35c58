// Widening a data range by values and by the points of a table.
#include "charts/data_range.h"

namespace charts {

void WidenRange(Real& min, Real& max, Real value) {
    if (value < min) min = value;
    if (value > max) max = value;
}

void WidenFlatRange(Real& min, Real& max) {
    if (!(min == max)) return;
    const Real v = min;
    const numbers::Extended d = (numbers::Abs(v) > 1 ? numbers::Abs(v) : numbers::Extended(1)) / 2;
    min = v - d;
    max = v + d;
}

DataRange TableRange(const Column& X, const Column& Y, std::int16_t n) {
    DataRange range;
    for (int i = 1; i <= n; ++i) {
        WidenRange(range.xMin, range.xMax, X[i]);
        WidenRange(range.yMin, range.yMax, Y[i]);
    }
    return range;
}

}  // namespace charts
