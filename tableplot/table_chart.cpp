// The table chart: data range, scales, grid and the broken line.
#include "table_chart.h"

#include "console.h"
#include "graph.h"

namespace tableplot {

// Draws a table of points as a broken line over the labelled grid. ShowTableChart gets the range
// from TableRange and divides it by the typed sizes, then hands the same range and scales to the
// grid and to PointPixel, so that line and labels agree.
DataRange TableRange(std::int16_t n, const Column& X, const Column& Y) {
    DataRange range;
    for (int k = 1; k <= n; ++k) {
        const Real x = X[k - 1];
        const Real y = Y[k - 1];
        // The tests are independent because the first point usually has to move both ends: x = 5
        // lowers xMin from 1000000 and also raises xMax from -1000000.
        if (x < range.xMin) range.xMin = x;
        if (x > range.xMax) range.xMax = x;
        if (y < range.yMin) range.yMin = y;
        if (y > range.yMax) range.yMax = y;
    }
    return range;
}

Pixel PointPixel(const PlotArea& area, const DataRange& range, Real xPerPixel, Real yPerPixel,
                 Real x, Real y) {
    return {screen::PixelRound(area.left + (x - range.xMin) / xPerPixel),
            screen::PixelRound(area.bottom - (y - range.yMin) / yPerPixel)};
}

void ShowTableChart(std::int16_t Wx, std::int16_t Wy, std::int16_t Nx, std::int16_t Ny,
                    std::int16_t n, const Column& X, const Column& Y) {
    screen::InitGraph();
    const PlotArea area = ScreenPlotArea(Wx, Wy);
    const DataRange range = TableRange(n, X, Y);
    // The scale uses the typed width, not right - left. For Wx = 401 the area is 400 pixels wide,
    // so the largest x lands one column beyond its right edge.
    const Real xPerPixel = (range.xMax - range.xMin) / Wx;
    const Real yPerPixel = (range.yMax - range.yMin) / Wy;

    DrawHorizontalGrid(area, Nx, range.yMin, range.yMax, yPerPixel);
    DrawVerticalGrid(area, Ny, range.xMin, range.xMax, xPerPixel);

    screen::SetColor(screen::red);
    // Joins point k to point k + 1, so n points give n - 1 segments.
    for (int k = 1; k < n; ++k) {
        const Pixel from = PointPixel(area, range, xPerPixel, yPerPixel, X[k - 1], Y[k - 1]);
        const Pixel to = PointPixel(area, range, xPerPixel, yPerPixel, X[k], Y[k]);
        screen::Line(from.x, from.y, to.x, to.y);
    }

    screen::WaitKey();
    screen::CloseGraph();
}

}  // namespace tableplot
