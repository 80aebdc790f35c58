// The table of nodes and values beside the two differential-equation charts,
// drawn on the graphics surface in light blue: a ruling at the top, the
// header lines, a ruling under them, one row of text per node with a ruling
// under it, and column lines from the top down to the last ruling. The two
// tables differ in their edges, header, row texts and column lines, which
// are parameters here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace charts {

struct TableLayout {
    std::int16_t left = 0;          // where the rulings start
    std::int16_t right = 0;         // where they end
    std::int16_t top = 0;           // the top ruling
    std::int16_t headerX = 0;       // where the header lines start
    std::int16_t rowX = 0;          // where the row texts start
    std::int16_t headerHeight = 0;  // from the top ruling to the one under the header
};

// Header line k at (headerX, top + 10 + 10 k); row j at (rowX, ry) with
// ry = top + headerHeight + 10 + pitch j. Up to kMaxWideRows rows: pitch 25,
// each ruling 15 below its row, each column line from top to top +
// headerHeight + 25 * (number of rows). With more rows, so that 20 rows fit
// on 480 lines: pitch 17, each ruling 12 below its row, the column lines
// ending on the last ruling.
inline constexpr int kMaxWideRows = 14;
void DrawValueTable(const TableLayout& layout, std::span<const std::string_view> header,
                    std::span<const std::string> rows, std::span<const std::int16_t> columnLines);

// The cells of a row joined into its text: a cell after the first that does
// not begin with a blank (it filled or overflowed its width) gets one blank
// before it, so that two numbers never run together.
std::string JoinCells(std::span<const std::string> cells);

}  // namespace charts
