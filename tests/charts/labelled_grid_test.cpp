// The labelled grid's arithmetic: the plot area of a typed grid, the spacing
// of the grid lines and their labels.
#include "charts/labelled_grid.h"
#include "long_double_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charts {
namespace {

struct AreaCase {
    std::int16_t Wx, Wy;
    PlotArea expected;  // centreX, centreY, left, right, top, bottom
};

TEST(PlotAreaAround, SpansHalfTheTypedSizeEitherSideOfTheCentre) {
    const std::vector<AreaCase> cases = {
        {400, 300, {319, 239, 119, 519, 89, 389}},
        {401, 301, {319, 239, 119, 519, 89, 389}},  // odd sizes: one pixel less
        {0, 0, {319, 239, 319, 319, 239, 239}},
        {-400, -301, {319, 239, 519, 119, 389, 89}},
        {-32768, 32767, {319, 239, 16703, -16065, -16144, 16622}},
    };
    for (const AreaCase& c : cases) {
        const PlotArea area = PlotAreaAround(639, 479, c.Wx, c.Wy);
        SCOPED_TRACE(testing::Message() << "Wx " << c.Wx << ", Wy " << c.Wy);
        EXPECT_EQ(area.centreX, c.expected.centreX);
        EXPECT_EQ(area.centreY, c.expected.centreY);
        EXPECT_EQ(area.left, c.expected.left);
        EXPECT_EQ(area.right, c.expected.right);
        EXPECT_EQ(area.top, c.expected.top);
        EXPECT_EQ(area.bottom, c.expected.bottom);
    }
}

TEST(SpaceGrid, RoundsThePixelStepButNotTheValueStep) {
    const Real yPerPixel = numbers::Extended(16) / 300;
    const GridSpacing seven = SpaceGrid(0, 16, 7, yPerPixel);
    EXPECT_EQ(Ld(seven.valueStep), 0x1.5555555556p+1L);  // 16/6 stored
    EXPECT_EQ(seven.pixelStep, 50);
    const GridSpacing eight = SpaceGrid(0, 16, 8, yPerPixel);
    EXPECT_EQ(eight.pixelStep, 43);  // 300 / 7 = 42.86
}

TEST(SpaceGrid, AStepOfAnExactHalfGoesToTheEvenNeighbourFromTheStoredValueStep) {
    const struct {
        long double last;
        std::int16_t lineCount;
        Real perPixel;
        std::int16_t pixelStep;
    } cases[] = {
        {5, 3, 1, 2},          // 2.5
        {7, 3, 1, 4},          // 3.5
        {-5, 3, 1, -2},        // -2.5
        {1, 5, Ext(0.1L), 2},  // 0.25 over 0.1 stored a little above it: below 2.5
        // 1/6 over 1/33 is 5.5 exactly, but 1/6 is stored a little above it
        // first, which makes the step 6; over 1/57, 9.5 and 10 likewise.
        {1, 7, Real(numbers::Extended(1) / 33), 6},
        {1, 7, Real(numbers::Extended(1) / 57), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << " over " << c.lineCount << " lines");
        EXPECT_EQ(SpaceGrid(0, Ext(c.last), c.lineCount, c.perPixel).pixelStep, c.pixelStep);
    }
}

TEST(SpaceGrid, ADecreasingRangeOverANegativeScaleGivesAPositivePixelStep) {
    const GridSpacing columns = SpaceGrid(4, 0, 5, Real(numbers::Extended(-4) / 400));
    EXPECT_EQ(Ld(columns.valueStep), -1.0L);
    EXPECT_EQ(columns.pixelStep, 100);
}

TEST(GridLabel, IsTheStoredValueInSixCharactersWithTwoDecimals) {
    const Real yStep = numbers::Extended(16) / 6;
    const std::vector<std::string> expected = {"  0.00", "  2.67", "  5.33", "  8.00", " 10.67", " 13.33", " 16.00"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GridLabel(0, i, yStep), expected[i]) << i;
    // The empty range of a table without points: longer texts are not cut.
    const Real emptyStep = numbers::Extended(-2000000) / 4;
    EXPECT_EQ(GridLabel(1000000, 0, emptyStep), "1000000.00");
    EXPECT_EQ(GridLabel(1000000, 2, emptyStep), "  0.00");
    EXPECT_EQ(GridLabel(1000000, 4, emptyStep), "-1000000.00");
}

TEST(GridLabel, RoundsTheValueToRealBeforeFormattingIt) {
    // 15 lines over [1.86, 3.33]: the value of line 3 lies just below 2.175
    // once stored as Real, just above it in extended precision.
    const GridSpacing rows = SpaceGrid(Ext(1.86L), Ext(3.33L), 15, 1);
    EXPECT_EQ(GridLabel(Ext(1.86L), 3, rows.valueStep), "  2.17");
}

}  // namespace
}  // namespace charts
