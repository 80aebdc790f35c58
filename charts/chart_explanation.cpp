// The chart's texts for run-time errors.
#include "charts/chart_explanation.h"

namespace charts {

// Picks one sentence for a scaling error by testing stored facts in the order of the chart's
// divisions, so the first match names the division that failed first. An empty string means that
// no text fits.
std::string ExplainGridScale(int code, const GridScaleFacts& facts) {
    if (code == 205) return std::string(kChartBeyondRangeText);
    if (code != 200 && code != 207) return "";
    const GridParameters& g = facts.grid;
    if (g.Wx == 0) return "Wx = 0: ширина сетки равна нулю, масштаб по оси X не определён";
    if (g.Wy == 0) return "Wy = 0: высота сетки равна нулю, масштаб по оси Y не определён";
    if (g.Nx == 1) return "Nx = 1: шаг между горизонтальными линиями сетки определён, только когда их две и больше";
    if (facts.yValuesEqual) return std::string(facts.yValues) + ": масштаб по оси Y не определён";
    if (g.Ny == 1) return "Ny = 1: шаг между вертикальными линиями сетки определён, только когда их две и больше";
    if (facts.xValuesEqual) return std::string(facts.xValues) + ": масштаб по оси X не определён";
    // With every zero divisor ruled out, 207 is put down to a point's pixel coordinate, while 200
    // falls through to the empty string.
    if (code == 207) return std::string(kFarPointText);
    return "";
}

}  // namespace charts
