// The columns of a wide table in parts.
#include "display/table_parts.h"

#include <algorithm>
#include <utility>

namespace display {
namespace {

using Parts = std::vector<std::vector<std::size_t>>;

// The parts with as many columns in each as fit the width, in order, and
// the width of the widest.
struct Filled {
    Parts parts;
    int widest = 0;
};

Filled FillEachPart(std::span<const int> widths, int width) {
    Filled filled{{{0}}, widths[0]};
    int used = widths[0];
    for (std::size_t column = 1; column < widths.size(); ++column) {
        if (used + widths[column] > width && filled.parts.back().size() > 1) {
            filled.parts.push_back({0});
            used = widths[0];
        }
        filled.parts.back().push_back(column);
        used += widths[column];
        filled.widest = std::max(filled.widest, used);
    }
    return filled;
}

}  // namespace

Parts ColumnParts(std::span<const int> widths, int width) {
    if (widths.empty()) return {};
    // The fewest parts, then the columns spread over them as evenly as they
    // go: filled to a width just short of the widest part, as long as that
    // needs no more parts. (Any width from the widest part's up fills them
    // alike, so no other width is worth a try.)
    Filled filled = FillEachPart(widths, width);
    while (filled.parts.size() > 1) {
        Filled narrower = FillEachPart(widths, filled.widest - 1);
        if (narrower.parts.size() != filled.parts.size() || narrower.widest >= filled.widest) break;
        filled = std::move(narrower);
    }
    return filled.parts;
}

}  // namespace display
