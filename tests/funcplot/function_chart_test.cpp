// The built-in function and the sampling arithmetic of the function chart.
#include "function_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "built_in_function.h"
#include "x87.h"

namespace funcplot {
namespace {

// Returns its argument, so each sample equals the x it was taken at and the tests can check column
// positions directly.
Real Identity(Real x) { return x; }

TEST(BuiltInFunction, IsCosineRoundedToReal) {
    EXPECT_EQ(Ld(BuiltInFunction(0)), 1.0L);
    EXPECT_NEAR(Ld(BuiltInFunction(Ext(3.14159265L))), -1.0L, 1.0E-8L);
    EXPECT_EQ(Ld(BuiltInFunction(1)), Ld(Real(Ext(std::cos(1.0L)))));
}

TEST(SampleFunction, SamplesEveryColumnFromAToB) {
    const Sampling sampling = SampleFunction(400, 0, 4, Identity);
    const Real xPerPixel = screen::Extended(4) / 400;
    EXPECT_EQ(Ld(sampling.xPerPixel), Ld(xPerPixel));
    for (int i = 0; i <= 400; ++i) {
        // The column multiplies the rounded step; adding the step repeatedly could round
        // differently and break the exact comparison.
        const Real x = 0 + i * xPerPixel;
        ASSERT_EQ(Ld(sampling.samples[i]), Ld(x)) << i;
    }
    // Width 400 fills indexes 0 to 400, both ends included, and the next element stays zero.
    EXPECT_EQ(Ld(sampling.samples[401]), 0.0L);
    EXPECT_EQ(Ld(sampling.yMin), 0.0L);
    EXPECT_EQ(Ld(sampling.yMax), Ld(sampling.samples[400]));
}

TEST(SampleFunction, RangeOfTheCosineRunIsItsLargestAndSmallestSample) {
    const Sampling sampling = SampleFunction(400, 0, 4, BuiltInFunction);
    EXPECT_EQ(Ld(sampling.yMax), 1.0L);
    // With a step of 0.01, column 314 is x = 3.14, nearer to pi than 3.15 at column 315.
    EXPECT_EQ(Ld(sampling.yMin), Ld(sampling.samples[314]));
    EXPECT_NEAR(Ld(sampling.yMin), -0.9999987L, 1.0E-7L);
}

TEST(SampleFunction, ADecreasingIntervalRunsFromAAtTheFirstColumn) {
    const Sampling sampling = SampleFunction(4, 4, 0, Identity);
    EXPECT_EQ(Ld(sampling.xPerPixel), -1.0L);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Ld(sampling.samples[i]), 4.0L - i);
}

TEST(SampleFunction, ANegativeWidthTakesNoSampleAndKeepsTheStartingRange) {
    const Sampling sampling = SampleFunction(-5, 0, 4, Identity);
    // With no sample taken, the minimum stays above the maximum.
    EXPECT_EQ(Ld(sampling.yMin), 1.0E6L);
    EXPECT_EQ(Ld(sampling.yMax), -1.0E6L);
    EXPECT_EQ(Ld(sampling.samples[0]), 0.0L);
}

TEST(SampleRow, RoundsOnlyTheOffsetFromBottom) {
    // 389 - round(0.5) = 389, where rounding the whole row would give 388.
    EXPECT_EQ(SampleRow(389, Ext(0.5L), 0, 1), 389);
    // Ties go to even: 0.5 gives 0 above, 1.5 gives 2 here, so 389 - 2 = 387.
    EXPECT_EQ(SampleRow(389, Ext(1.5L), 0, 1), 387);
    // (1 - -1) / (2 / 300) is 300 rows above the bottom; rounding absorbs the step's inexactness.
    EXPECT_EQ(SampleRow(389, 1, -1, Real(screen::Extended(2) / 300)), 89);
}

}  // namespace
}  // namespace funcplot
