// The value table's rulings, texts and column lines.
#include "charts/value_table.h"

#include "display/graph.h"
#include "numbers/real.h"

namespace charts {
namespace {

using screen::Wrap16;

constexpr int kRowHeight = 25;
constexpr int kHeaderLineHeight = 10;

}  // namespace

void DrawValueTable(const TableLayout& layout, std::span<const std::string_view> header,
                    std::span<const std::string> rows, std::span<const std::int16_t> columnLines) {
    screen::SetColor(screen::lightBlue);
    screen::Line(layout.left, layout.top, layout.right, layout.top);
    std::int16_t headerY = layout.top;
    for (const std::string_view line : header) {
        headerY = Wrap16(headerY + kHeaderLineHeight);
        screen::OutTextXY(layout.headerX, headerY, line);
    }
    const std::int16_t headerEnd = Wrap16(layout.top + layout.headerHeight);
    screen::Line(layout.left, headerEnd, layout.right, headerEnd);
    std::int16_t ry = Wrap16(headerEnd + 10);
    for (const std::string& row : rows) {
        screen::OutTextXY(layout.rowX, ry, row);
        screen::Line(layout.left, Wrap16(ry + 15), layout.right, Wrap16(ry + 15));
        ry = Wrap16(ry + kRowHeight);
    }
    const std::int16_t columnEnd =
        Wrap16(headerEnd + kRowHeight * static_cast<long>(rows.size()));
    for (const std::int16_t x : columnLines) screen::Line(x, layout.top, x, columnEnd);
}

}  // namespace charts
