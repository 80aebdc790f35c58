// The table chart: data range, scales, grid and the broken line.
#include "tableplot/table_chart.h"

#include "charts/labelled_grid.h"
#include "charts/plot_area.h"
#include "display/graph.h"

namespace tableplot {

display::ResultTable PointsTable(std::int16_t n, const Column& X, const Column& Y) {
    display::ResultTable table("Таблица точек", {{"x", "x"}, {"y", "y"}});
    for (int i = 1; i <= n; ++i) table.AddRow({X[i], Y[i]});
    return table;
}

void ShowTableChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, std::int16_t n, const Column& X,
                    const Column& Y) {
    display::SetResultTable([&] { return PointsTable(n, X, Y); });
    display::InitGraph();
    const charts::PlotArea area = charts::ScreenPlotArea(Wx, Wy);
    charts::DataRange range = charts::TableRange(X, Y, n);
    if (range.xMin != range.xMax) charts::WidenFlatRange(range.yMin, range.yMax);
    const Real xPerPixel = (range.xMax - range.xMin) / Wx;
    const Real yPerPixel = (range.yMax - range.yMin) / Wy;

    charts::DrawHorizontalGrid(area, Nx, range.yMin, range.yMax, yPerPixel);
    charts::DrawVerticalGrid(area, Ny, range.xMin, range.xMax, xPerPixel);

    display::SetColor(raster::red);
    for (int k = 1; k < n; ++k) {
        const charts::Pixel from = charts::PointPixel(area, range, xPerPixel, yPerPixel, X[k], Y[k]);
        const charts::Pixel to = charts::PointPixel(area, range, xPerPixel, yPerPixel, X[k + 1], Y[k + 1]);
        display::Line(from.x, from.y, to.x, to.y);
    }

    display::WaitKey();
    display::CloseGraph();
}

}  // namespace tableplot
