// The chart frame: plot area, scales, labelled grid, captions and curves.
#include "charts/chart_frame.h"

#include "charts/labelled_grid.h"
#include "display/graph.h"

namespace charts {
namespace {

using numbers::PixelRound;
using numbers::Wrap16;

constexpr int kPlotSize = kFrameColumns;  // width and height of the plot area in pixels
constexpr std::int16_t kRowLines = 11;
constexpr std::int16_t kColumnLines = 6;

}  // namespace

Real FrameXPerPixel(Real a, Real b) { return (b - a) / kPlotSize; }

ChartFrame OpenChartFrame(Real a, Real b) {
    display::InitGraph();
    ChartFrame frame;
    frame.centreX = numbers::Div16(display::GetMaxX(), 2);
    frame.centreY = numbers::Div16(display::GetMaxY(), 2);
    frame.left = frame.centreX;
    frame.top = Wrap16(frame.centreY - kPlotSize / 2);
    frame.right = Wrap16(frame.centreX + kPlotSize);
    frame.bottom = Wrap16(kPlotSize / 2 + frame.centreY);
    frame.xPerPixel = FrameXPerPixel(a, b);
    frame.yMin = kRangeStart;
    frame.yMax = -kRangeStart;
    return frame;
}

void WidenDataRange(ChartFrame& frame, Real value) { WidenRange(frame.yMin, frame.yMax, value); }

void DrawChartGrid(ChartFrame& frame, Real a, Real b) {
    // A range of 0 to 6 gives 0.02 per pixel row; the 11 lines then stand 0.6 apart in value and
    // 30 rows apart.
    frame.yPerPixel = (frame.yMax - frame.yMin) / kPlotSize;
    DrawHorizontalGrid(frame, kRowLines, frame.yMin, frame.yMax, frame.yPerPixel);
    // Sets no colour of its own and relies on the light blue left by the horizontal grid.
    DrawVerticalGrid(frame, kColumnLines, a, b, frame.xPerPixel);
}

void DrawChartCaptions(const ChartFrame& frame, std::string_view order) {
    display::SetColor(raster::white);
    display::OutTextXY(Wrap16(frame.centreX - 180), 20, "РЕШЕНИЕ ОБЫКНОВЕННЫХ ДИФФЕРЕНЦИАЛЬНЫХ УРАВНЕНИЙ");
    display::OutTextXY(Wrap16(frame.centreX - 55), 40, order);
}

void DrawCurve(const ChartFrame& frame, Real a, Real h, std::span<const Real> values, int colour) {
    display::SetColor(colour);
    Real x = a;
    for (std::size_t j = 0; j + 1 < values.size(); ++j) {
        const std::int16_t px1 = PixelRound(frame.left + (x - a) / frame.xPerPixel);
        const std::int16_t py1 = PixelRound(frame.bottom - (values[j] - frame.yMin) / frame.yPerPixel);
        const std::int16_t px2 = PixelRound(frame.left + ((x + h) - a) / frame.xPerPixel);
        const std::int16_t py2 = PixelRound(frame.bottom - (values[j + 1] - frame.yMin) / frame.yPerPixel);
        display::Line(px1, py1, px2, py2);
        x = x + h;
    }
}

void DrawLegendRow(const ChartFrame& frame, int offset, std::string_view caption) {
    const std::int16_t row = Wrap16(frame.bottom + offset);
    display::Line(Wrap16(frame.left - 50), row, Wrap16(frame.left + 55), row);
    display::OutTextXY(Wrap16(frame.left + 60), row, caption);
}

}  // namespace charts
