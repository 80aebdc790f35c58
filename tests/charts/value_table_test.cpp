// The texts of the value tables' rows: cells joined so that two numbers never
// run together.
#include "charts/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charts {
namespace {

struct JoinCase {
    std::vector<std::string> cells;
    std::string text;
};

TEST(JoinCells, ACellThatFillsItsWidthGetsOneBlankBeforeIt) {
    const JoinCase cases[] = {
        {{"   0.25", "     0.0625"}, "   0.25     0.0625"},  // both padded: joined as they are
        {{"0.00", "100.0000"}, "0.00 100.0000"},
        {{"0.00", "  0.0000", "-25.0000", "-189.4375"}, "0.00  0.0000 -25.0000 -189.4375"},
        {{"-1234.00", "  1.0000"}, "-1234.00  1.0000"},  // the first cell as it is
        {{"12.50", "1000000.0000", " 3.0000"}, "12.50 1000000.0000 3.0000"},
        {{"1.00"}, "1.00"},
        {{}, ""},
    };
    for (const JoinCase& c : cases) EXPECT_EQ(JoinCells(c.cells), c.text);
}

}  // namespace
}  // namespace charts
