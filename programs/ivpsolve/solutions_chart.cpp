// The comparison chart and table: the shared frame with its range over all
// three methods, one curve and legend entry per method, and the table with
// its two header lines, rulings and five column lines.
#include "ivpsolve/solutions_chart.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_frame.h"
#include "charts/exact_curve.h"
#include "charts/value_table.h"
#include "display/graph.h"
#include "ivpsolve/accuracy.h"
#include "numbers/format_fixed.h"

namespace ivpsolve {
namespace {

using charts::ChartFrame;
using numbers::Wrap16;

// A number, or an empty field where there is none.
display::ResultTable::Cell CellOf(const std::optional<Real>& value) {
    if (value) return *value;
    return std::string();
}

std::span<const Real> Nodes(const NodeValues& values, int stepCount) {
    return std::span<const Real>(values.data(), static_cast<std::size_t>(stepCount) + 1);
}

// One method's curve and, in its colour, the legend line and caption under
// the plot area, offset from the bottom edge.
void DrawMethod(const ChartFrame& frame, const IvpSolution& solution, const NodeValues& values, int colour, int offset,
                std::string_view caption) {
    charts::DrawCurve(frame, solution.a, solution.h, Nodes(values, solution.stepCount), colour);
    charts::DrawLegendRow(frame, offset, caption);
}

// The table's header, one row per node shown (its abscissa, then the three
// methods' values) and five column lines.
void DrawTable(const ChartFrame& frame, const IvpSolution& solution) {
    charts::TableLayout layout;
    layout.left = Wrap16(frame.centreX - 315);
    layout.right = Wrap16(frame.centreX - 50);
    layout.top = frame.top;
    layout.headerX = Wrap16(frame.centreX - 310);
    layout.rowX = layout.headerX;
    layout.headerHeight = 40;
    const std::string_view header[] = {" X    Метод    Модифиц.  Метод", "      Эйлера   м.Эйлера Р.-Кутта"};
    const std::vector<int> shown = TableNodes(solution.stepCount);
    std::vector<std::string> rows;
    const NodeValues x = NodeAbscissae(solution);
    for (const int j : shown) {
        const std::string cells[] = {numbers::FormatFixed(x[j], 4, 2), numbers::FormatFixed(solution.euler[j], 8, 4),
                                     numbers::FormatFixed(solution.modifiedEuler[j], 9, 4),
                                     numbers::FormatFixed(solution.rungeKutta[j], 9, 4)};
        rows.push_back(charts::JoinCells(cells));
    }
    std::vector<std::int16_t> columnLines;
    for (const int offset : {315, 275, 200, 125, 50}) columnLines.push_back(Wrap16(frame.centreX - offset));
    charts::DrawValueTable(layout, header, rows, columnLines);
}

}  // namespace

display::ResultTable SolutionsTable(const IvpSolution& solution, const IvpAccuracy* accuracy) {
    std::vector<display::TableColumn> columns = {{"x", "x"},
                                                 {"euler", "Метод Эйлера"},
                                                 {"modified_euler", "Модифицированный метод Эйлера"},
                                                 {"runge_kutta", "Метод Рунге-Кутта"}};
    if (accuracy != nullptr) {
        columns.insert(columns.end(), {{"exact", "Точное решение"},
                                       {"euler_error", "Погрешность метода Эйлера"},
                                       {"modified_euler_error", "Погрешность модифицированного метода Эйлера"},
                                       {"runge_kutta_error", "Погрешность метода Рунге-Кутта"}});
    }
    display::ResultTable table("Решения в узлах сетки", columns);
    const NodeValues x = NodeAbscissae(solution);
    for (int j = 0; j <= solution.stepCount; ++j) {
        std::vector<display::ResultTable::Cell> row = {x[j], solution.euler[j], solution.modifiedEuler[j],
                                                       solution.rungeKutta[j]};
        if (accuracy != nullptr) {
            const std::optional<Real>& exact = accuracy->exact[j];
            row.push_back(CellOf(exact));
            for (int m = 0; m < kMethodCount; ++m) {
                row.push_back(CellOf(charts::NodeError(MethodValues(solution, m)[j], exact)));
            }
        }
        table.AddRow(std::move(row));
    }
    return table;
}

std::vector<int> TableNodes(int stepCount) {
    int k = 1;
    while ((stepCount + k - 1) / k + 1 > kMaxTableRows) ++k;
    std::vector<int> nodes;
    for (int j = 0; j < stepCount; j += k) nodes.push_back(j);
    nodes.push_back(stepCount);
    return nodes;
}

void ShowSolutions(const IvpSolution& solution, const IvpAccuracy* accuracy) {
    display::SetResultTable([&] { return SolutionsTable(solution, accuracy); });
    ChartFrame frame = charts::OpenChartFrame(solution.a, solution.b);
    for (int j = 0; j <= solution.stepCount; ++j) {
        charts::WidenDataRange(frame, solution.euler[j]);
        charts::WidenDataRange(frame, solution.modifiedEuler[j]);
        charts::WidenDataRange(frame, solution.rungeKutta[j]);
    }
    if (accuracy != nullptr) charts::WidenByExactCurve(frame, accuracy->curve);
    if (solution.stepCount > 0) charts::WidenFlatRange(frame.yMin, frame.yMax);
    charts::DrawChartGrid(frame, solution.a, solution.b);
    charts::DrawChartCaptions(frame, "ПЕРВОГО ПОРЯДКА");
    // The legend's rows: 30, 50 and 70 below the plot area; with the exact
    // solution's row a fourth would reach the picture's last row, so the
    // four stand at 26, 44, 62 and 80.
    const int first = accuracy != nullptr ? 26 : 30;
    const int pitch = accuracy != nullptr ? 18 : 20;
    if (accuracy != nullptr) {
        charts::DrawExactCurve(frame, accuracy->curve);
        charts::DrawLegendRow(frame, first + 3 * pitch, charts::kExactCaption);
    }
    const int colours[] = {raster::green, raster::yellow, raster::red};
    for (int m = 0; m < kMethodCount; ++m) {
        DrawMethod(frame, solution, MethodValues(solution, m), colours[m], first + m * pitch,
                   "  " + std::string(kMethodNames[m]));
    }
    DrawTable(frame, solution);
    display::WaitKey();
    display::CloseGraph();
}

}  // namespace ivpsolve
