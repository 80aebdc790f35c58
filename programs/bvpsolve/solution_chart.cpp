// The solution chart and table: the shared chart frame with one green curve,
// the captions, and a two-column table of X and Y with its rulings.
#include "bvpsolve/solution_chart.h"

#include <string>
#include <string_view>
#include <vector>

#include "bvpsolve/accuracy.h"
#include "charts/chart_frame.h"
#include "charts/exact_curve.h"
#include "charts/value_table.h"
#include "display/graph.h"
#include "numbers/format_fixed.h"

namespace bvpsolve {
namespace {

using charts::ChartFrame;
using numbers::Wrap16;

// A number, or an empty field where there is none.
display::ResultTable::Cell CellOf(const std::optional<Real>& value) {
    if (value) return *value;
    return std::string();
}

// The table's header, one row per node (X to 2 decimals, Y to 4) and three
// column lines 75 pixels apart.
void DrawTable(const ChartFrame& frame, const BvpGrid& grid) {
    charts::TableLayout layout;
    layout.left = Wrap16(frame.centreX - 255);
    layout.right = Wrap16(frame.centreX - 105);
    layout.top = frame.top;
    layout.headerX = Wrap16(frame.centreX - 240);
    layout.rowX = layout.left;
    layout.headerHeight = 30;
    const std::string_view header[] = {"   X       Y"};
    std::vector<std::string> rows;
    for (int j = 1; j <= grid.n; ++j) {
        const std::string cells[] = {numbers::FormatFixed(grid.X[j], 7, 2), numbers::FormatFixed(grid.Y[j], 11, 4)};
        rows.push_back(charts::JoinCells(cells));
    }
    const std::int16_t columnLines[] = {layout.left, Wrap16(frame.centreX - 180), layout.right};
    charts::DrawValueTable(layout, header, rows, columnLines);
}

}  // namespace

display::ResultTable SolutionTable(const BvpGrid& grid, const BvpAccuracy* accuracy) {
    std::vector<display::TableColumn> columns = {{"x", "x"}, {"y", "y"}};
    if (accuracy != nullptr) columns.insert(columns.end(), {{"exact", "Точное решение"}, {"error", "Погрешность"}});
    display::ResultTable table("Решение в узлах сетки", columns);
    for (int j = 1; j <= grid.n; ++j) {
        if (accuracy == nullptr) {
            table.AddRow({grid.X[j], grid.Y[j]});
            continue;
        }
        const std::optional<Real>& exact = accuracy->exact[static_cast<std::size_t>(j - 1)];
        table.AddRow({grid.X[j], grid.Y[j], CellOf(exact), CellOf(charts::NodeError(grid.Y[j], exact))});
    }
    return table;
}

void ShowSolution(Real a, Real b, Real h, const BvpGrid& grid, const BvpAccuracy* accuracy) {
    display::SetResultTable([&] { return SolutionTable(grid, accuracy); });
    const bool exactCurve = accuracy != nullptr && accuracy->status != ExactStatus::notUnique;
    ChartFrame frame = charts::OpenChartFrame(a, b);
    for (int j = 1; j <= grid.n; ++j) charts::WidenDataRange(frame, grid.Y[j]);
    if (exactCurve) charts::WidenByExactCurve(frame, accuracy->curve);
    if (grid.n > 1) charts::WidenFlatRange(frame.yMin, frame.yMax);
    charts::DrawChartGrid(frame, a, b);
    charts::DrawChartCaptions(frame, "ВТОРОГО ПОРЯДКА");
    if (exactCurve) {
        // The legend of the two curves, in the rows and geometry of ivpsolve's.
        charts::DrawExactCurve(frame, accuracy->curve);
        charts::DrawLegendRow(frame, 62, charts::kExactCaption);
    }
    charts::DrawCurve(frame, a, h, grid.Y.First(grid.n), raster::green);
    if (exactCurve) charts::DrawLegendRow(frame, 44, "  " + std::string(kMethodName));
    DrawTable(frame, grid);
    display::WaitKey();
    display::CloseGraph();
}

}  // namespace bvpsolve
