// Placing a grid's plot area and the points in it.
#include "charts/plot_area.h"

#include "display/graph.h"

namespace charts {

using numbers::Wrap16;

// Places a grid around the screen centre and maps data points into it. Halves are whole numbers:
// maxX 639 and Wx 401 give centre 319, left 119 and right 519.
PlotArea PlotAreaAround(std::int16_t maxX, std::int16_t maxY, std::int16_t Wx, std::int16_t Wy) {
    PlotArea area;
    area.centreX = Wrap16(maxX / 2);
    area.centreY = Wrap16(maxY / 2);
    area.left = Wrap16(area.centreX - Wx / 2);
    area.right = Wrap16(area.centreX + Wx / 2);
    area.top = Wrap16(area.centreY - Wy / 2);
    area.bottom = Wrap16(area.centreY + Wy / 2);
    return area;
}

PlotArea ScreenPlotArea(std::int16_t Wx, std::int16_t Wy) {
    return PlotAreaAround(display::GetMaxX(), display::GetMaxY(), Wx, Wy);
}

Pixel PointPixel(const PlotArea& area, const DataRange& range, Real xPerPixel, Real yPerPixel, Real x, Real y) {
    return {numbers::PixelRound(area.left + (x - range.xMin) / xPerPixel),
            numbers::PixelRound(area.bottom - (y - range.yMin) / yPerPixel)};
}

}  // namespace charts
