// The fit chart: range, curve samples, grid with labels, curve, points,
// title and captions.
#include "curvefit/fit_chart.h"

#include "charts/labelled_grid.h"
#include "console/console.h"
#include "curvefit/formula_catalogue.h"
#include "display/graph.h"
#include "numbers/format_fixed.h"

namespace curvefit {
namespace {

using charts::DataRange;
using charts::PlotArea;
using numbers::Wrap16;

// Draws the closing chart of the chosen formula and builds the result table of all kinds.
// ShowFitChart takes the range of the points, samples the curve over it, which may widen the y
// range, and only then fixes the y scale. Grid, curve and discs share that one range and pair of
// scales, so they line up with each other.
constexpr int kPlotWidth = 400;
constexpr int kPlotHeight = 300;
constexpr std::int16_t kGridLines = 10;  // in either direction

// Each point as a red disc; left and bottom enter the sums before rounding.
void DrawPoints(const PlotArea& area, const DataRange& range, Real xPerPixel, Real yPerPixel, const Column& X,
                const Column& Y, std::int16_t n) {
    display::SetColor(raster::red);
    display::SetFillStyle(1, raster::red);
    for (int i = 1; i <= n; ++i) {
        const charts::Pixel centre = charts::PointPixel(area, range, xPerPixel, yPerPixel, X[i], Y[i]);
        display::PieSlice(centre.x, centre.y, 0, 359, 3);
    }
}

void DrawCaptions(const PlotArea& area, int k, const std::string& text, Real S) {
    display::SetColor(raster::white);
    display::OutTextXY(Wrap16(area.centreX - 100), 20, "ЭМПИРИЧЕСКИЕ ФУНКЦИИ");
    display::SetColor(raster::yellow);
    const std::int16_t col = Wrap16(area.left + 30);
    display::OutTextXY(col, Wrap16(area.bottom + 30), "Функция - " + std::string(KindNames[k]) + ".");
    display::OutTextXY(col, Wrap16(area.bottom + 50), "Вид функции: " + text);
    display::OutTextXY(col, Wrap16(area.bottom + 70),
                       "Сумма квадратов отклонений равна " + numbers::FormatFixed(S, 6, 4));
}

}  // namespace

display::ResultTable KindsTable(const KindFits& fits, int chosen) {
    display::ResultTable table("Эмпирические формулы, подобранные методом наименьших квадратов",
                               {{"kind", "№"},
                                {"name", "Функция"},
                                {"formula", "Вид функции"},
                                {"A", "A"},
                                {"B", "B"},
                                {"deviation_sum", "Сумма квадратов отклонений"},
                                {"chosen", "Выбрана"}});
    for (int k = 1; k <= kKindCount; ++k) {
        table.AddRow({std::to_string(k), std::string(KindNames[k]), FormulaText(fits.A[k], fits.B[k], k), fits.A[k],
                      fits.B[k], fits.S[k], k == chosen ? "1" : "0"});
    }
    return table;
}

PlotArea FitChartAreaAround(std::int16_t maxX, std::int16_t maxY) {
    PlotArea area;
    area.centreX = Wrap16(maxX / 2);
    area.centreY = Wrap16(maxY / 2);
    // The first of two upward shifts by 17; top and bottom subtract 17 again. For maxX = 639 and
    // maxY = 479 the centre is (319, 239) and c = 222, which gives columns 119 to 519 and rows 55
    // to 355.
    const std::int16_t c = Wrap16(area.centreY - 17);
    area.left = Wrap16(area.centreX - kPlotWidth / 2);
    area.right = Wrap16(area.centreX + kPlotWidth / 2);
    area.top = Wrap16(c - kPlotHeight / 2 - 17);
    area.bottom = Wrap16(c + kPlotHeight / 2 - 17);
    return area;
}

charts::ColumnSamples SampleCurve(DataRange& range, Real xPerPixel, int k, const KindArray& A, const KindArray& B) {
    charts::ColumnSamples abscissae{};
    charts::ColumnSamples samples{};
    charts::SampleColumns(
        range.xMin, xPerPixel, kCurveColumns, [&](Real x) { return FormulaValue(x, k, A, B); }, abscissae, samples,
        range.yMin, range.yMax);
    return samples;
}

void ShowFitChart(const Column& X, const Column& Y, const KindArray& A, const KindArray& B, std::int16_t n, int k,
                  const std::string& text, Real S) {
    console::ClearScreen();
    DataRange range = charts::TableRange(X, Y, n);
    display::InitGraph();
    const PlotArea area = FitChartAreaAround(display::GetMaxX(), display::GetMaxY());
    const Real xPerPixel = (range.xMax - range.xMin) / kPlotWidth;
    const charts::ColumnSamples samples = SampleCurve(range, xPerPixel, k, A, B);
    if (range.xMin != range.xMax) charts::WidenFlatRange(range.yMin, range.yMax);
    const Real yPerPixel = (range.yMax - range.yMin) / kPlotHeight;

    charts::DrawHorizontalGrid(area, kGridLines, range.yMin, range.yMax, yPerPixel);
    charts::DrawVerticalGrid(area, kGridLines, range.xMin, range.xMax, xPerPixel);
    charts::DrawColumnSamples(area, samples, kCurveColumns, range.yMin, yPerPixel, raster::green);
    DrawPoints(area, range, xPerPixel, yPerPixel, X, Y, n);
    DrawCaptions(area, k, text, S);

    display::WaitKey();
    display::CloseGraph();
}

}  // namespace curvefit
