// The solution chart and table: the shared chart frame with one green curve,
// the captions, and a two-column table of X and Y with its rulings.
#include "bvpsolve/solution_chart.h"

#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_frame.h"
#include "numbers/format_fixed.h"
#include "display/graph.h"
#include "charts/value_table.h"

namespace bvpsolve {
namespace {

using charts::ChartFrame;
using numbers::Wrap16;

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

display::ResultTable SolutionTable(const BvpGrid& grid) {
    display::ResultTable table("Решение в узлах сетки", {{"x", "x"}, {"y", "y"}});
    for (int j = 1; j <= grid.n; ++j) table.AddRow({grid.X[j], grid.Y[j]});
    return table;
}

void ShowSolution(Real a, Real b, Real h, const BvpGrid& grid) {
    display::SetResultTable([&] { return SolutionTable(grid); });
    ChartFrame frame = charts::OpenChartFrame(a, b);
    for (int j = 1; j <= grid.n; ++j) charts::WidenDataRange(frame, grid.Y[j]);
    charts::DrawChartGrid(frame, a, b);
    charts::DrawChartCaptions(frame, "ВТОРОГО ПОРЯДКА");
    charts::DrawCurve(frame, a, h, grid.Y.First(grid.n), raster::green);
    DrawTable(frame, grid);
    display::WaitKey();
    display::CloseGraph();
}

}  // namespace bvpsolve
