// The fit chart: range, curve samples, grid with labels, curve, points,
// title and captions.
#include "fit_chart.h"

#include "console.h"
#include "format_fixed.h"
#include "formula_catalogue.h"
#include "graph.h"

namespace curvefit {
namespace {

using screen::PixelRound;
using screen::Wrap16;

// Charts a fitted formula over its table. ShowFitChart takes the x scale from the table's range,
// samples the curve at that scale, which may widen the y range, and only then takes the y scale,
// so points and curve share one height. The grid, curve, points and captions are then drawn in
// that order from the same area, range and scales.
constexpr int plotWidth = 400;
constexpr int plotHeight = 300;
constexpr int rowCount = 10;
constexpr int columnCount = 10;

// A grid label: first + index * step, stored, fixed in 6 characters with 2
// decimals.
std::string GridLabel(Real first, int index, Real step) {
    const Real value = first + index * step;
    return screen::FormatFixed(value, 6, 2);
}

// Needs the y range as SampleCurve left it, with yMax above yMin, because the row step divides by
// a scale taken from that range.
void DrawRows(const FitChartArea& area, const FitChartRange& range, Real yPerPixel) {
    const Real yStep = (range.yMax - range.yMin) / (rowCount - 1);
    // The quotient is about 300 / 9 = 33.3 whatever the data, so the step is 33 and the tenth
    // line, labelled yMax, lies 297 rows up, 3 below the top edge.
    const std::int16_t rowStep = PixelRound(yStep / yPerPixel);
    screen::SetColor(screen::lightBlue);
    for (int i = 1; i <= rowCount; ++i) {
        const std::int16_t row = Wrap16(area.bottom - (i - 1) * rowStep);
        screen::Line(area.left, row, area.right, row);
        screen::OutTextXY(Wrap16(area.left - 55), Wrap16(row - 7),
                          GridLabel(range.yMin, i - 1, yStep));
    }
    screen::OutTextXY(Wrap16(area.right + 10), Wrap16(area.bottom - 5), "X");
}

// Sets no colour, so it has to follow DrawRows to come out in light blue.
void DrawColumns(const FitChartArea& area, const FitChartRange& range, Real xPerPixel) {
    const Real xStep = (range.xMax - range.xMin) / (columnCount - 1);
    const std::int16_t colStep = PixelRound(xStep / xPerPixel);
    for (int i = 1; i <= columnCount; ++i) {
        // Here 400 / 9 = 44.4 becomes 44, so the tenth line stands 396 columns from left, 4 short
        // of the right edge.
        const std::int16_t col = Wrap16(area.left + (i - 1) * colStep);
        screen::Line(col, area.top, col, area.bottom);
        screen::OutTextXY(Wrap16(col - 27), Wrap16(area.bottom + 10),
                          GridLabel(range.xMin, i - 1, xStep));
    }
    screen::OutTextXY(Wrap16(area.left - 3), Wrap16(area.top - 15), "Y");
}

void DrawCurve(const FitChartArea& area, const FitChartRange& range, Real yPerPixel,
               const CurveSamples& samples) {
    for (int i = 0; i <= curveColumns; ++i) {
        // The samples have widened the range, so this offset stays within 0 to 300. It is rounded
        // alone, while DrawPoints rounds the whole coordinate, so the two can differ by a row at a
        // half.
        const std::int16_t row = PixelRound((samples[i] - range.yMin) / yPerPixel);
        screen::PutPixel(Wrap16(area.left + i), Wrap16(area.bottom - row), screen::green);
    }
}

// Each point as a red disc; left and bottom enter the sums before rounding.
void DrawPoints(const FitChartArea& area, const FitChartRange& range, Real xPerPixel,
                Real yPerPixel, const Column& X, const Column& Y, std::int16_t n) {
    screen::SetColor(screen::red);
    screen::SetFillStyle(1, screen::red);
    for (int i = 1; i <= n; ++i) {
        screen::PieSlice(PixelRound(area.left + (X[i] - range.xMin) / xPerPixel),
                         PixelRound(area.bottom - (Y[i] - range.yMin) / yPerPixel), 0, 359, 3);
    }
}

// The index k goes straight into KindNames and must be 1 to 7. The three lower captions start 30
// rows under the area, below the column labels at bottom + 10.
void DrawCaptions(const FitChartArea& area, int k, const std::string& text, Real S) {
    screen::SetColor(screen::white);
    screen::OutTextXY(Wrap16(area.centreX - 100), 20, "ЭМПИРИЧЕСКИЕ ФУНКЦИИ");
    screen::SetColor(screen::yellow);
    const std::int16_t col = Wrap16(area.left + 30);
    screen::OutTextXY(col, Wrap16(area.bottom + 30),
                      "Функция - " + std::string(KindNames[k]) + ".");
    screen::OutTextXY(col, Wrap16(area.bottom + 50), "Вид функции: " + text);
    screen::OutTextXY(col, Wrap16(area.bottom + 70),
                      "Сумма квадратов отклонений равна " + screen::FormatFixed(S, 6, 4));
}

}  // namespace

FitChartArea FitChartAreaAround(std::int16_t maxX, std::int16_t maxY) {
    FitChartArea area;
    area.centreX = Wrap16(maxX / 2);
    area.centreY = Wrap16(maxY / 2);
    // The 17 rows come off here and again at both edges. With maxX 639 and maxY 479 the area spans
    // columns 119 to 519 and rows 55 to 355, which puts the last caption at row 425.
    const std::int16_t c = Wrap16(area.centreY - 17);
    area.left = Wrap16(area.centreX - plotWidth / 2);
    area.right = Wrap16(area.centreX + plotWidth / 2);
    area.top = Wrap16(c - plotHeight / 2 - 17);
    area.bottom = Wrap16(c + plotHeight / 2 - 17);
    return area;
}

FitChartRange TableRange(const Column& X, const Column& Y, std::int16_t n) {
    FitChartRange range;
    for (int i = 1; i <= n; ++i) {
        if (X[i] < range.xMin) range.xMin = X[i];
        // Not an else branch: the first value usually has to set both ends, and a table in falling
        // order would otherwise leave xMax at -1000000.
        if (X[i] > range.xMax) range.xMax = X[i];
        if (Y[i] < range.yMin) range.yMin = Y[i];
        if (Y[i] > range.yMax) range.yMax = Y[i];
    }
    return range;
}

// Reads xMin from the range and changes only its y ends, so the x scale stays valid afterwards,
// while a y scale must be taken after this call.
CurveSamples SampleCurve(FitChartRange& range, Real xPerPixel, int k, const Column& A,
                         const Column& B) {
    CurveSamples samples{};
    for (int i = 0; i <= curveColumns; ++i) {
        // Computed from the column number, not by repeated adding; column 400 comes to xMax, apart
        // from rounding.
        const Real x = range.xMin + i * xPerPixel;
        samples[i] = FormulaValue(x, k, A, B);
        if (samples[i] < range.yMin) range.yMin = samples[i];
        if (samples[i] > range.yMax) range.yMax = samples[i];
    }
    return samples;
}

void ShowFitChart(const Column& X, const Column& Y, const Column& A, const Column& B,
                  std::int16_t n, int k, const std::string& text, Real S) {
    screen::ClearScreen();
    FitChartRange range = TableRange(X, Y, n);
    screen::InitGraph();
    const FitChartArea area = FitChartAreaAround(screen::GetMaxX(), screen::GetMaxY());
    const Real xPerPixel = (range.xMax - range.xMin) / plotWidth;
    const CurveSamples samples = SampleCurve(range, xPerPixel, k, A, B);
    // Taken before the sampling, this scale would miss any part of the curve that rises above or
    // falls below the table's points.
    const Real yPerPixel = (range.yMax - range.yMin) / plotHeight;

    DrawRows(area, range, yPerPixel);
    DrawColumns(area, range, xPerPixel);
    DrawCurve(area, range, yPerPixel, samples);
    DrawPoints(area, range, xPerPixel, yPerPixel, X, Y, n);
    DrawCaptions(area, k, text, S);

    // Keeps the chart on the screen until a key is pressed, since the surface is closed right
    // after.
    screen::WaitKey();
    screen::CloseGraph();
}

}  // namespace curvefit
