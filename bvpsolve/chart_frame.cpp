// The chart frame: plot area, scales, labelled grid and curve drawing.
#include "chart_frame.h"

#include "format_fixed.h"
#include "graph.h"

namespace bvpsolve {
namespace {

using screen::PixelRound;
using screen::Wrap16;

constexpr int kPlotSize = 300;        // width and height of the plot area in pixels
constexpr int kRowIntervals = 10;     // 11 horizontal grid lines
constexpr int kColumnIntervals = 5;   // 6 vertical grid lines
// Starting the range inverted lets the first value set both ends: 5 is below 1000000 and above
// -1000000, so it becomes yMin and yMax. This relies on plotted values lying between those limits.
constexpr screen::Extended kRangeStart = 1000000;

// The horizontal grid lines from the bottom up with their labels, and "X".
void DrawRows(const ChartFrame& frame, Real yStep, std::int16_t rowStep) {
    for (int j = 1; j <= kRowIntervals + 1; ++j) {
        // Screen rows grow downwards, so larger values take smaller rows; with a rowStep of 30, j
        // = 11 lands 300 pixels above the bottom, on the top edge.
        const std::int16_t row = Wrap16(frame.bottom - (j - 1) * rowStep);
        screen::Line(frame.left, row, frame.right, row);
        const Real value = frame.yMin + (j - 1) * yStep;
        screen::OutTextXY(Wrap16(frame.left - 55), Wrap16(row - 7),
                          screen::FormatFixed(value, 6, 2));
    }
    screen::OutTextXY(Wrap16(frame.right + 10), Wrap16(frame.bottom - 5), "X");
}

// The vertical grid lines from a rightwards with their labels, and "Y".
void DrawColumns(const ChartFrame& frame, Real a, Real b) {
    const Real xStep = (b - a) / kColumnIntervals;
    // The interval cancels out: (b - a) / 5 over (b - a) / 300 is 60 pixels for any a and b that
    // differ.
    const std::int16_t colStep = PixelRound(xStep / frame.xPerPixel);
    for (int j = 1; j <= kColumnIntervals + 1; ++j) {
        const std::int16_t col = Wrap16((j - 1) * colStep + frame.left);
        screen::Line(col, frame.top, col, frame.bottom);
        const Real value = a + (j - 1) * xStep;
        screen::OutTextXY(Wrap16(col - 27), Wrap16(frame.bottom + 10),
                          screen::FormatFixed(value, 6, 2));
    }
    screen::OutTextXY(Wrap16(frame.left - 3), Wrap16(frame.top - 15), "Y");
}

}  // namespace

ChartFrame OpenChartFrame(Real a, Real b) {
    screen::InitGraph();
    ChartFrame frame;
    frame.centreX = screen::Div16(screen::GetMaxX(), 2);
    frame.centreY = screen::Div16(screen::GetMaxY(), 2);
    // The plot starts at the centre column, leaving the left half free for the row labels and the
    // solution table.
    frame.left = frame.centreX;
    frame.top = Wrap16(frame.centreY - kPlotSize / 2);
    frame.right = Wrap16(frame.centreX + kPlotSize);
    frame.bottom = Wrap16(kPlotSize / 2 + frame.centreY);
    // yPerPixel stays unset here because it needs the final data range; DrawChartGrid fills it in.
    frame.xPerPixel = (b - a) / kPlotSize;
    frame.yMin = kRangeStart;
    frame.yMax = -kRangeStart;
    return frame;
}

void WidenDataRange(ChartFrame& frame, Real value) {
    // Two separate tests, not an else-if, since the first value has to replace both ends.
    if (value < frame.yMin) frame.yMin = value;
    if (value > frame.yMax) frame.yMax = value;
}

void DrawChartGrid(ChartFrame& frame, Real a, Real b) {
    // Call this after the last WidenDataRange and before DrawCurve, which divides by yPerPixel. A
    // range of 0 to 6 gives 0.02 per pixel, a yStep of 0.6 and a rowStep of 30.
    frame.yPerPixel = (frame.yMax - frame.yMin) / kPlotSize;
    const Real yStep = (frame.yMax - frame.yMin) / kRowIntervals;
    const std::int16_t rowStep = PixelRound(yStep / frame.yPerPixel);
    screen::SetColor(screen::lightBlue);
    DrawRows(frame, yStep, rowStep);
    DrawColumns(frame, a, b);
}

void DrawChartCaptions(const ChartFrame& frame, std::string_view order) {
    screen::SetColor(screen::white);
    screen::OutTextXY(Wrap16(frame.centreX - 180), 20,
                      "РЕШЕНИЕ ОБЫКНОВЕННЫХ ДИФФЕРЕНЦИАЛЬНЫХ УРАВНЕНИЙ");
    screen::OutTextXY(Wrap16(frame.centreX - 55), 40, order);
}

void DrawCurve(const ChartFrame& frame, Real a, Real h, std::span<const Real> values,
               int colour) {
    screen::SetColor(colour);
    Real x = a;
    // Writing j + 1 < size() keeps an empty span out of the loop, where an unsigned size() - 1
    // would wrap around.
    for (std::size_t j = 0; j + 1 < values.size(); ++j) {
        const std::int16_t px1 = PixelRound(frame.left + (x - a) / frame.xPerPixel);
        const std::int16_t py1 = PixelRound(frame.bottom - (values[j] - frame.yMin) / frame.yPerPixel);
        // x + h is the sum x takes for the next pass, so each segment starts where the last one
        // ended.
        const std::int16_t px2 = PixelRound(frame.left + ((x + h) - a) / frame.xPerPixel);
        const std::int16_t py2 =
            PixelRound(frame.bottom - (values[j + 1] - frame.yMin) / frame.yPerPixel);
        screen::Line(px1, py1, px2, py2);
        x = x + h;
    }
}

}  // namespace bvpsolve
