// The fit chart arithmetic: plot area, data range and curve samples.
#include "fit_chart.h"
#include "x87.h"

#include <gtest/gtest.h>

#include <cmath>

namespace curvefit {
namespace {

// Checks the chart's geometry, the range of a table filled from index 1, and the curve samples,
// which SampleCurve takes across such a range while widening its y limits in place.
TEST(FitChartArea, LiesThirtyFourRowsAboveTheCentreOf640x480) {
    const FitChartArea area = FitChartAreaAround(639, 479);
    EXPECT_EQ(area.centreX, 319);
    EXPECT_EQ(area.centreY, 239);
    EXPECT_EQ(area.left, 119);
    EXPECT_EQ(area.right, 519);
    // The middle row is 239 - 34 = 205, and 150 rows either way give 55 and 355.
    EXPECT_EQ(area.top, 55);
    EXPECT_EQ(area.bottom, 355);
}

TEST(TableRange, StartsFromAMillionEitherWay) {
    Column X;
    Column Y;
    X[1] = 2000000;
    X[2] = 3000000;
    Y[1] = 5;
    Y[2] = 1;
    const FitChartRange range = TableRange(X, Y, 2);
    // The minimum starts at 1000000 and no x here lies below it, so it stays.
    EXPECT_EQ(Ld(range.xMin), 1.0E6L);
    EXPECT_EQ(Ld(range.xMax), 3.0E6L);
    EXPECT_EQ(Ld(range.yMin), 1.0L);
    EXPECT_EQ(Ld(range.yMax), 5.0L);
}

TEST(SampleCurve, SpansTheXRangeAndWidensTheYRange) {
    Column A;
    Column B;
    A[5] = 1;  // y = ln x, below every table y
    B[5] = 0;
    FitChartRange range;
    range.xMin = 1;
    range.xMax = 5;
    range.yMin = 3;
    range.yMax = 11;
    const Real xPerPixel = screen::Extended(4) / 400;
    const CurveSamples samples = SampleCurve(range, xPerPixel, 5, A, B);
    EXPECT_EQ(Ld(samples[0]), 0.0L);
    EXPECT_NEAR(Ld(samples[400]), std::log(5.0L), 1e-10L);
    EXPECT_EQ(Ld(range.yMin), 0.0L);
    // The curve peaks at ln 5, about 1.61, so the upper limit stays.
    EXPECT_EQ(Ld(range.yMax), 11.0L);
    EXPECT_EQ(Ld(samples[401]), 0.0L);
}

}  // namespace
}  // namespace curvefit
