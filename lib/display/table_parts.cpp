// The columns of a wide table in parts.
#include "display/table_parts.h"

#include <utility>

namespace display {
namespace {

using Parts = std::vector<std::vector<std::size_t>>;

// As many columns in each part as fit the width, in order.
Parts FillEachPart(std::span<const int> widths, int width) {
    Parts parts = {{0}};
    int used = widths[0];
    for (std::size_t column = 1; column < widths.size(); ++column) {
        if (used + widths[column] > width && parts.back().size() > 1) {
            parts.push_back({0});
            used = widths[0];
        }
        parts.back().push_back(column);
        used += widths[column];
    }
    return parts;
}

}  // namespace

Parts ColumnParts(std::span<const int> widths, int width) {
    if (widths.empty()) return {};
    // The fewest parts, then the columns spread over them as evenly as they
    // go: the narrowest width that still needs no more parts.
    Parts parts = FillEachPart(widths, width);
    for (int narrower = width - 1; parts.size() > 1 && narrower > widths[0]; --narrower) {
        Parts spread = FillEachPart(widths, narrower);
        if (spread.size() != parts.size()) break;
        parts = std::move(spread);
    }
    return parts;
}

}  // namespace display
