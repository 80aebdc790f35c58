// The labelled grid: spacing, labels, grid lines and the letters X and Y.
#include "charts/labelled_grid.h"

#include "display/graph.h"
#include "numbers/format_fixed.h"

namespace charts {

using numbers::PixelRound;
using numbers::Wrap16;

// Spaces and draws the two sets of grid lines by one rule. Each drawing function calls SpaceGrid
// before it draws, so a failed division leaves none of its lines behind, then multiplies the line
// index by the value step for the label and by the rounded pixel step for the position.
GridSpacing SpaceGrid(Real first, Real last, std::int16_t lineCount, Real perPixel) {
    GridSpacing spacing;
    spacing.valueStep = (last - first) / Wrap16(lineCount - 1);
    spacing.pixelStep = PixelRound(spacing.valueStep / perPixel);
    return spacing;
}

std::string GridLabel(Real first, int index, Real valueStep) {
    // Worked out from first for each line, so rounding errors do not build up from label to label.
    const Real value = first + index * valueStep;
    return numbers::FormatFixed(value, 6, 2);
}

void DrawHorizontalGrid(const PlotArea& area, std::int16_t lineCount, Real yMin, Real yMax, Real yPerPixel) {
    const GridSpacing rows = SpaceGrid(yMin, yMax, lineCount, yPerPixel);
    display::SetColor(raster::lightBlue);
    for (int i = 1; i <= lineCount; ++i) {
        const std::int16_t row = Wrap16(area.bottom - (i - 1) * rows.pixelStep);
        display::Line(area.left, row, area.right, row);
        display::OutTextXY(Wrap16(area.left - 55), Wrap16(row - 7), GridLabel(yMin, i - 1, rows.valueStep));
    }
    display::OutTextXY(Wrap16(area.right + 10), Wrap16(area.bottom - 5), "X");
}

void DrawVerticalGrid(const PlotArea& area, std::int16_t lineCount, Real xFirst, Real xLast, Real xPerPixel) {
    const GridSpacing columns = SpaceGrid(xFirst, xLast, lineCount, xPerPixel);
    for (int i = 1; i <= lineCount; ++i) {
        const std::int16_t col = Wrap16(area.left + (i - 1) * columns.pixelStep);
        display::Line(col, area.top, col, area.bottom);
        display::OutTextXY(Wrap16(col - 27), Wrap16(area.bottom + 10), GridLabel(xFirst, i - 1, columns.valueStep));
    }
    display::OutTextXY(Wrap16(area.left - 3), Wrap16(area.top - 15), "Y");
}

}  // namespace charts
