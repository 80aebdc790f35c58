// The function chart: sampling, scales, grid and the curve pixels.
#include "funcplot/function_chart.h"

#include "charts/labelled_grid.h"
#include "charts/plot_area.h"
#include "display/graph.h"

namespace funcplot {

Sampling SampleFunction(std::int16_t Wx, Real a, Real b, RealFunction& f) {
    Sampling sampling;
    sampling.xPerPixel = (b - a) / Wx;
    charts::SampleColumns(a, sampling.xPerPixel, Wx, f, sampling.x, sampling.samples, sampling.yMin, sampling.yMax);
    return sampling;
}

display::ResultTable SamplesTable(const Sampling& sampling, std::int16_t Wx) {
    display::ResultTable table("Значения функции в столбцах графика", {{"x", "x"}, {"cos", "cos x"}});
    for (int i = 0; i <= Wx; ++i) table.AddRow({sampling.x[i], sampling.samples[i]});
    return table;
}

void ShowSampledChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, Real a, Real b,
                      const Sampling& sampling) {
    display::SetResultTable([&] { return SamplesTable(sampling, Wx); });
    Real yMin = sampling.yMin;
    Real yMax = sampling.yMax;
    if (a != b) charts::WidenFlatRange(yMin, yMax);
    const Real yPerPixel = (yMax - yMin) / Wy;

    display::InitGraph();
    const charts::PlotArea area = charts::ScreenPlotArea(Wx, Wy);
    charts::DrawHorizontalGrid(area, Nx, yMin, yMax, yPerPixel);
    charts::DrawVerticalGrid(area, Ny, a, b, sampling.xPerPixel);
    // The pixels carry their own colour: the drawing colour stays light blue.
    charts::DrawColumnSamples(area, sampling.samples, Wx, yMin, yPerPixel, raster::red);

    display::WaitKey();
    display::CloseGraph();
}

}  // namespace funcplot
