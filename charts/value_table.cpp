// The value table's rulings, texts and column lines.
#include "charts/value_table.h"

#include "display/graph.h"
#include "numbers/real.h"

namespace charts {
namespace {

using numbers::Wrap16;

constexpr int kHeaderLineHeight = 10;

// The vertical rhythm of the rows: the distance from one row to the next and
// from a row to its ruling.
struct RowPitch {
    int pitch;
    int ruling;
};
constexpr RowPitch kWidePitch = {25, 15};
constexpr RowPitch kNarrowPitch = {17, 12};

}  // namespace

void DrawValueTable(const TableLayout& layout, std::span<const std::string_view> header,
                    std::span<const std::string> rows, std::span<const std::int16_t> columnLines) {
    display::SetColor(raster::lightBlue);
    display::Line(layout.left, layout.top, layout.right, layout.top);
    std::int16_t headerY = layout.top;
    for (const std::string_view line : header) {
        headerY = Wrap16(headerY + kHeaderLineHeight);
        display::OutTextXY(layout.headerX, headerY, line);
    }
    const std::int16_t headerEnd = Wrap16(layout.top + layout.headerHeight);
    display::Line(layout.left, headerEnd, layout.right, headerEnd);
    const bool wide = rows.size() <= kMaxWideRows;
    const RowPitch rhythm = wide ? kWidePitch : kNarrowPitch;
    std::int16_t ry = Wrap16(headerEnd + 10);
    for (const std::string& row : rows) {
        display::OutTextXY(layout.rowX, ry, row);
        display::Line(layout.left, Wrap16(ry + rhythm.ruling), layout.right, Wrap16(ry + rhythm.ruling));
        ry = Wrap16(ry + rhythm.pitch);
    }
    // On the last ruling (with wide rows that is headerEnd + 25 * rows).
    const long count = static_cast<long>(rows.size());
    const std::int16_t columnEnd = Wrap16(headerEnd + 10 + rhythm.pitch * (count - 1) + rhythm.ruling);
    for (const std::int16_t x : columnLines) display::Line(x, layout.top, x, columnEnd);
}

std::string JoinCells(std::span<const std::string> cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0 && !cells[i].empty() && cells[i].front() != ' ') text += ' ';
        text += cells[i];
    }
    return text;
}

}  // namespace charts
