// The function chart: sampling, scales, grid and the curve pixels.
#include "function_chart.h"

#include "console.h"
#include "graph.h"

namespace funcplot {

using screen::Wrap16;

// Sampling finishes before any drawing, because the row scale and the grid's labels both need the
// final yMin and yMax.
Sampling SampleFunction(std::int16_t Wx, Real a, Real b, RealFunction& f) {
    Sampling sampling;
    sampling.xPerPixel = (b - a) / Wx;
    for (int i = 0; i <= Wx; ++i) {
        // Computed afresh from i, so rounding errors do not add up across columns: with a = 0, b =
        // 4 and Wx = 400, column 100 gives x = 1.
        const Real x = a + i * sampling.xPerPixel;
        const Real sample = f(x);
        sampling.samples[i] = sample;
        // Two separate tests, not an else, since the first sample usually has to set both bounds.
        if (sample < sampling.yMin) sampling.yMin = sample;
        if (sample > sampling.yMax) sampling.yMax = sample;
    }
    return sampling;
}

std::int16_t SampleRow(std::int16_t bottom, Real sample, Real yMin, Real yPerPixel) {
    // Rows grow downward, hence the subtraction: with bottom 350, yMin -1 and yPerPixel 0.005,
    // sample 0 lies 200 pixels up, on row 150.
    return Wrap16(bottom - screen::PixelRound((sample - yMin) / yPerPixel));
}

void ShowFunctionChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny, Real a,
                       Real b, RealFunction& f) {
    const Sampling sampling = SampleFunction(Wx, a, b, f);
    const Real yPerPixel = (sampling.yMax - sampling.yMin) / Wy;

    screen::InitGraph();
    const tableplot::PlotArea area = tableplot::ScreenPlotArea(Wx, Wy);
    tableplot::DrawHorizontalGrid(area, Nx, sampling.yMin, sampling.yMax, yPerPixel);
    tableplot::DrawVerticalGrid(area, Ny, a, b, sampling.xPerPixel);

    // The pixels carry their own colour: the drawing colour stays light blue.
    for (int i = 0; i <= Wx; ++i) {
        const std::int16_t row =
            SampleRow(area.bottom, sampling.samples[i], sampling.yMin, yPerPixel);
        screen::PutPixel(Wrap16(area.left + i), row, screen::red);
    }

    screen::WaitKey();
    screen::CloseGraph();
}

}  // namespace funcplot
