// The solution chart and table: the shared chart frame with one green curve,
// the captions, and a two-column table of X and Y with its rulings.
#include "solution_chart.h"

#include <string>

#include "chart_frame.h"
#include "console.h"
#include "format_fixed.h"
#include "graph.h"

namespace bvpsolve {
namespace {

using charts::ChartFrame;
using screen::Wrap16;

constexpr int kRowHeight = 25;

// The table's header, one row per node with a ruling under it, and the three
// column lines down to the last ruling.
void DrawTable(const ChartFrame& frame, const BvpGrid& grid) {
    const std::int16_t tableLeft = Wrap16(frame.centreX - 255);
    const std::int16_t tableMiddle = Wrap16(frame.centreX - 180);
    const std::int16_t tableRight = Wrap16(frame.centreX - 105);
    screen::SetColor(screen::lightBlue);
    screen::Line(tableLeft, frame.top, tableRight, frame.top);
    screen::OutTextXY(Wrap16(frame.centreX - 240), Wrap16(frame.top + 10), "   X       Y");
    screen::Line(tableLeft, Wrap16(frame.top + 30), tableRight, Wrap16(frame.top + 30));
    std::int16_t ry = Wrap16(frame.top + 40);
    for (int j = 1; j <= grid.n; ++j) {
        const std::string text =
            screen::FormatFixed(grid.X[j], 7, 2) + screen::FormatFixed(grid.Y[j], 11, 4);
        screen::OutTextXY(tableLeft, ry, text);
        screen::Line(tableLeft, Wrap16(ry + 15), tableRight, Wrap16(ry + 15));
        ry = Wrap16(ry + kRowHeight);
    }
    const std::int16_t columnEnd = Wrap16(frame.top + 30 + kRowHeight * grid.n);
    for (const std::int16_t x : {tableLeft, tableMiddle, tableRight})
        screen::Line(x, frame.top, x, columnEnd);
}

}  // namespace

void ShowSolution(Real a, Real b, Real h, const BvpGrid& grid) {
    ChartFrame frame = charts::OpenChartFrame(a, b);
    for (int j = 1; j <= grid.n; ++j) charts::WidenDataRange(frame, grid.Y[j]);
    charts::DrawChartGrid(frame, a, b);
    charts::DrawChartCaptions(frame, "ВТОРОГО ПОРЯДКА");
    charts::DrawCurve(frame, a, h, grid.Y.First(grid.n), screen::green);
    DrawTable(frame, grid);
    screen::WaitKey();
    screen::CloseGraph();
}

}  // namespace bvpsolve
