// Widening a data range by values and by the points of a table.
#include "charts/data_range.h"

namespace charts {

void WidenRange(Real& min, Real& max, Real value) {
    if (value < min) min = value;
    if (value > max) max = value;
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
