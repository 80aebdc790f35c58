// The labelled grid: plot area, grid spacing, grid lines with labels, X and Y.
#include "grid_chart.h"

#include "format_fixed.h"
#include "graph.h"

namespace tableplot {

using screen::PixelRound;
using screen::Wrap16;

// Turns a grid size and a data range into pixel positions and draws the grid there. Both drawing
// functions take their steps from SpaceGrid, place each line at a multiple of the pixel step, and
// take its text from GridLabel, which works from the value step instead. Only DrawHorizontalGrid
// sets a colour, so the vertical lines come out in the same one when they are drawn straight after
// it.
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
    return PlotAreaAround(screen::GetMaxX(), screen::GetMaxY(), Wx, Wy);
}

GridSpacing SpaceGrid(Real first, Real last, std::int16_t lineCount, Real perPixel) {
    GridSpacing spacing;
    // The count less one is itself wrapped: -32768 lines would divide by 32767, not by -32769.
    spacing.valueStep = (last - first) / Wrap16(lineCount - 1);
    // Callers multiply this rounded step, so its error grows from line to line. For 0 to 16 over
    // 300 pixels, 8 lines give 42.86, rounded to 43, and the last line lies 7 * 43 = 301 pixels
    // from the first.
    spacing.pixelStep = PixelRound(spacing.valueStep / perPixel);
    return spacing;
}

std::string GridLabel(Real first, int index, Real valueStep) {
    const Real value = first + index * valueStep;
    return screen::FormatFixed(value, 6, 2);
}

void DrawHorizontalGrid(const PlotArea& area, std::int16_t Nx, Real yMin, Real yMax,
                        Real yPerPixel) {
    const GridSpacing rows = SpaceGrid(yMin, yMax, Nx, yPerPixel);
    screen::SetColor(screen::lightBlue);
    for (int i = 1; i <= Nx; ++i) {
        const std::int16_t row = Wrap16(area.bottom - (i - 1) * rows.pixelStep);
        screen::Line(area.left, row, area.right, row);
        screen::OutTextXY(Wrap16(area.left - 55), Wrap16(row - 7),
                          GridLabel(yMin, i - 1, rows.valueStep));
    }
    screen::OutTextXY(Wrap16(area.right + 10), Wrap16(area.bottom - 5), "X");
}

void DrawVerticalGrid(const PlotArea& area, std::int16_t Ny, Real xFirst, Real xLast,
                      Real xPerPixel) {
    const GridSpacing columns = SpaceGrid(xFirst, xLast, Ny, xPerPixel);
    for (int i = 1; i <= Ny; ++i) {
        const std::int16_t col = Wrap16(area.left + (i - 1) * columns.pixelStep);
        screen::Line(col, area.top, col, area.bottom);
        screen::OutTextXY(Wrap16(col - 27), Wrap16(area.bottom + 10),
                          GridLabel(xFirst, i - 1, columns.valueStep));
    }
    screen::OutTextXY(Wrap16(area.left - 3), Wrap16(area.top - 15), "Y");
}

}  // namespace tableplot
