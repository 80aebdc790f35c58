// The columns of a wide table in parts: the fewest that fit the width, each
// led by the first column, the others in order and spread evenly.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "display/table_parts.h"

namespace {

using Parts = std::vector<std::vector<std::size_t>>;

TEST(ColumnParts, AreTheFewestThatFitEachLedByTheFirstColumn) {
    const struct {
        const char* what;
        std::vector<int> widths;
        int width;
        Parts parts;
    } cases[] = {
        {"no columns", {}, 10, {}},
        {"the first alone", {20}, 10, {{0}}},
        {"all fit, to the last unit", {4, 3, 3}, 10, {{0, 1, 2}}},
        {"one unit over", {4, 3, 4}, 10, {{0, 1}, {0, 2}}},
        // Filled, the parts would hold 3 and 1 of the four others.
        {"spread evenly", {1, 3, 3, 3, 3}, 10, {{0, 1, 2}, {0, 3, 4}}},
        {"no narrower widest part: left filled", {1, 3, 3, 3, 3, 3, 3, 3}, 10, {{0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7}}},
        {"a column wider than the width", {2, 3, 12, 3}, 10, {{0, 1}, {0, 2}, {0, 3}}},
        {"in order, a narrow one not moved up", {1, 5, 5, 1}, 10, {{0, 1}, {0, 2, 3}}},
    };
    for (const auto& c : cases) EXPECT_EQ(display::ColumnParts(c.widths, c.width), c.parts) << c.what;
}

}  // namespace
