// The data range of a table, the pixels of points and of per-column samples.
#include "charts/plot_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "charts/column_curve.h"
#include "long_double_values.h"

namespace charts {
namespace {

// Checks how a table's range is found and how points and samples become pixels. MakeColumn turns
// plain numbers into a Column whose first point is entry 1, and the range tests feed such columns
// to TableRange. The pixel tests set PointPixel, which rounds the finished coordinate, against
// SampleRow, which rounds the offset before subtracting it; exact halves show the difference.
Column MakeColumn(const std::vector<long double>& values) {
    Column column;
    int i = 1;
    for (const long double value : values) column[i++] = Ext(value);
    return column;
}

struct RangeCase {
    const char* what;
    std::vector<long double> X, Y;
    long double xMin, xMax, yMin, yMax;
};

TEST(TableRange, WidensTheStartingRangeByEachPoint) {
    const std::vector<RangeCase> cases = {
        {"squares", {0, 1, 2, 3, 4}, {0, 1, 4, 9, 16}, 0, 4, 0, 16},
        {"out of x order", {3, -1, 2}, {5, 7, -2}, -1, 3, -2, 7},
        {"no points", {}, {}, 1.0E6L, -1.0E6L, 1.0E6L, -1.0E6L},
        {"beyond the start either way", {2.0E6L, 3.0E6L}, {-2.0E6L, -3.0E6L}, 1.0E6L, 3.0E6L, -3.0E6L, -1.0E6L},
        {"one point", {5}, {7}, 5, 5, 7, 7},
    };
    for (const RangeCase& c : cases) {
        const DataRange range = TableRange(MakeColumn(c.X), MakeColumn(c.Y), static_cast<std::int16_t>(c.X.size()));
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ld(range.xMin), c.xMin);
        EXPECT_EQ(Ld(range.xMax), c.xMax);
        EXPECT_EQ(Ld(range.yMin), c.yMin);
        EXPECT_EQ(Ld(range.yMax), c.yMax);
    }
}

TEST(TableRange, UsesOnlyTheFirstNPointsAndNoneForNegativeN) {
    const Column X = MakeColumn({1, 2, 100});
    const Column Y = MakeColumn({1, 2, 100});
    // The third point, 100, would become the maximum if the count were ignored.
    EXPECT_EQ(Ld(TableRange(X, Y, 2).xMax), 2.0L);
    EXPECT_EQ(Ld(TableRange(X, Y, -3).xMax), -1.0E6L);
}

TEST(WidenFlatRange, SpreadsOneValueByHalfItsMagnitudeOrOneHalfAndLeavesOtherRanges) {
    const struct {
        const char* what;
        long double min, max;
        long double widenedMin, widenedMax;
    } cases[] = {
        {"five", 5, 5, 2.5L, 7.5L},
        {"zero: d = 1/2", 0, 0, -0.5L, 0.5L},
        {"below one: d = 1/2", -0.25L, -0.25L, -0.75L, 0.25L},
        {"negative", -4, -4, -6, -2},
        {"the range start", 1.0E6L, 1.0E6L, 5.0E5L, 1.5E6L},
        {"not flat", 1, 2, 1, 2},
        {"no value yet", 1.0E6L, -1.0E6L, 1.0E6L, -1.0E6L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Real min = Ext(c.min);
        Real max = Ext(c.max);
        WidenFlatRange(min, max);
        EXPECT_EQ(Ld(min), c.widenedMin);
        EXPECT_EQ(Ld(max), c.widenedMax);
    }
}

TEST(WidenFlatRange, EachEndIsComputedInExtendedPrecisionAndStoredOnce) {
    // v = 0.1 as a Real: v - 1/2 and v + 1/2 rounded once to 40 bits, not v
    // rounded again or d taken from a rounded |v|.
    const Real v = Ext(0.1L);
    Real min = v;
    Real max = v;
    WidenFlatRange(min, max);
    EXPECT_EQ(Ld(min), Ld(Real(Ext(Ld(v) - 0.5L))));
    EXPECT_EQ(Ld(max), Ld(Real(Ext(Ld(v) + 0.5L))));
    // v = 3 + 2^-38: d = v / 2 exactly, so the ends are v / 2 and 3 v / 2
    // rounded, the upper one half away from zero.
    const Real w = Ext(3 + 0x1p-38L);
    Real low = w;
    Real high = w;
    WidenFlatRange(low, high);
    EXPECT_EQ(Ld(low), 1.5L + 0x1p-39L);
    EXPECT_EQ(Ld(high), Ld(Real(Ext(4.5L + 3 * 0x1p-39L))));
}

TEST(PointPixel, RoundsEachCoordinateAsAWhole) {
    const PlotArea area = PlotAreaAround(639, 479, 400, 300);
    const DataRange range{0, 4, 0, 16};
    // These scales are 0.01 and about 0.0533 units per pixel. Point (1, 1) lies 100 columns right
    // of 119 and 18.75 rows above 389; 370.25 rounds to row 370.
    const Real xPerPixel = numbers::Extended(4) / 400;
    const Real yPerPixel = numbers::Extended(16) / 300;
    const std::vector<long double> X = {0, 1, 2, 3, 4};
    const std::vector<long double> Y = {0, 1, 4, 9, 16};
    const std::vector<Pixel> expected = {{119, 389}, {219, 370}, {319, 314}, {419, 220}, {519, 89}};
    for (std::size_t k = 0; k < X.size(); ++k) {
        EXPECT_EQ(PointPixel(area, range, xPerPixel, yPerPixel, Ext(X[k]), Ext(Y[k])), expected[k]) << k;
    }
    // Wx 401: the same area, but the largest x lies one column beyond right.
    EXPECT_EQ(PointPixel(area, range, Real(numbers::Extended(4) / 401), yPerPixel, 4, 16).x, 520);
    // Halfway rows go to the even row: 389 - 0.5 is row 388, not 389.
    EXPECT_EQ(PointPixel(area, {0, 4, 0, 16}, 1, 1, 0, Ext(0.5L)).y, 388);
    // 389 - 1.5 = 387.5 also goes to the even row 388, so offsets of 0.5 and 1.5 share a row.
    EXPECT_EQ(PointPixel(area, {0, 4, 0, 16}, 1, 1, 0, Ext(1.5L)).y, 388);
}

TEST(SampleRow, RoundsOnlyTheOffsetFromBottom) {
    // 389 - round(0.5) = 389, where rounding the whole row would give 388.
    EXPECT_EQ(SampleRow(389, Ext(0.5L), 0, 1), 389);
    // The offset 1.5 rounds to 2 first, giving 387, where PointPixel gives 388 for the same
    // numbers.
    EXPECT_EQ(SampleRow(389, Ext(1.5L), 0, 1), 387);
    // A lowest value of -1 puts y = 1 two units up; at 2/300 units per pixel that is 300 rows, and
    // 389 - 300 = 89.
    EXPECT_EQ(SampleRow(389, 1, -1, Real(numbers::Extended(2) / 300)), 89);
}

}  // namespace
}  // namespace charts
