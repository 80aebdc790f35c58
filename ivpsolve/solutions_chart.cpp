// The comparison chart and table: the shared frame with its range over all
// three methods, one curve and legend entry per method, and the table with
// its two header lines, rulings and five column lines.
#include "solutions_chart.h"

#include <span>
#include <string>
#include <string_view>

#include "chart_frame.h"
#include "console.h"
#include "format_fixed.h"
#include "graph.h"

namespace ivpsolve {
namespace {

using charts::ChartFrame;
using screen::Wrap16;

constexpr int kRowHeight = 25;

std::span<const Real> Nodes(const NodeValues& values, int stepCount) {
    return std::span<const Real>(values.data(), static_cast<std::size_t>(stepCount) + 1);
}

// One method's curve and, in its colour, the legend line and caption under
// the plot area, offset from the bottom edge.
void DrawMethod(const ChartFrame& frame, const IvpSolution& solution, const NodeValues& values,
                int colour, int offset, std::string_view caption) {
    charts::DrawCurve(frame, solution.a, solution.h, Nodes(values, solution.stepCount), colour);
    const std::int16_t row = Wrap16(frame.bottom + offset);
    screen::Line(Wrap16(frame.left - 50), row, Wrap16(frame.left + 55), row);
    screen::OutTextXY(Wrap16(frame.left + 60), row, caption);
}

// The table's row texts: x rebuilt from a by repeated addition of h, then
// the three methods' values.
void DrawTableRows(const ChartFrame& frame, const IvpSolution& solution) {
    const std::int16_t tableLeft = Wrap16(frame.centreX - 315);
    const std::int16_t tableRight = Wrap16(frame.centreX - 50);
    std::int16_t ry = Wrap16(frame.top + 50);
    Real xr = solution.a;
    for (int j = 0; j <= solution.stepCount; ++j) {
        const std::string text = screen::FormatFixed(xr, 4, 2) +
                                 screen::FormatFixed(solution.euler[j], 8, 4) +
                                 screen::FormatFixed(solution.modifiedEuler[j], 9, 4) +
                                 screen::FormatFixed(solution.rungeKutta[j], 9, 4);
        screen::OutTextXY(Wrap16(frame.centreX - 310), ry, text);
        screen::Line(tableLeft, Wrap16(ry + 15), tableRight, Wrap16(ry + 15));
        ry = Wrap16(ry + kRowHeight);
        xr = xr + solution.h;
    }
}

void DrawTable(const ChartFrame& frame, const IvpSolution& solution) {
    const std::int16_t tableLeft = Wrap16(frame.centreX - 315);
    const std::int16_t tableRight = Wrap16(frame.centreX - 50);
    screen::SetColor(screen::lightBlue);
    screen::Line(tableLeft, frame.top, tableRight, frame.top);
    screen::OutTextXY(Wrap16(frame.centreX - 310), Wrap16(frame.top + 10),
                      " X    Метод    Модифиц.  Метод");
    screen::OutTextXY(Wrap16(frame.centreX - 310), Wrap16(frame.top + 20),
                      "      Эйлера   м.Эйлера Р.-Кутта");
    screen::Line(tableLeft, Wrap16(frame.top + 40), tableRight, Wrap16(frame.top + 40));
    DrawTableRows(frame, solution);
    const std::int16_t columnEnd = Wrap16(frame.top + 65 + kRowHeight * solution.stepCount);
    for (const int offset : {315, 275, 200, 125, 50}) {
        const std::int16_t x = Wrap16(frame.centreX - offset);
        screen::Line(x, frame.top, x, columnEnd);
    }
}

}  // namespace

void ShowSolutions(const IvpSolution& solution) {
    ChartFrame frame = charts::OpenChartFrame(solution.a, solution.b);
    for (int j = 0; j <= solution.stepCount; ++j) {
        charts::WidenDataRange(frame, solution.euler[j]);
        charts::WidenDataRange(frame, solution.modifiedEuler[j]);
        charts::WidenDataRange(frame, solution.rungeKutta[j]);
    }
    charts::DrawChartGrid(frame, solution.a, solution.b);
    charts::DrawChartCaptions(frame, "ПЕРВОГО ПОРЯДКА");
    DrawMethod(frame, solution, solution.euler, screen::green, 30, "  Метод Эйлера");
    DrawMethod(frame, solution, solution.modifiedEuler, screen::yellow, 50,
               "  Модифицированный метод Эйлера");
    DrawMethod(frame, solution, solution.rungeKutta, screen::red, 70, "  Метод Рунге-Кутта");
    DrawTable(frame, solution);
    screen::WaitKey();
    screen::CloseGraph();
}

}  // namespace ivpsolve
