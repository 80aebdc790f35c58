// The built-in function and the sampling arithmetic of the function chart.
#include "funcplot/function_chart.h"

#include <gtest/gtest.h>

#include "funcplot/built_in_function.h"
#include "long_double_values.h"

namespace funcplot {
namespace {

// Returns its argument, so each sample shows directly the x at which it was taken.
Real Identity(Real x) { return x; }

TEST(BuiltInFunction, IsCosineRoundedToReal) {
    EXPECT_EQ(Ld(BuiltInFunction(0)), 1.0L);
    EXPECT_NEAR(Ld(BuiltInFunction(Ext(3.14159265L))), -1.0L, 1.0E-8L);
    // cos 1 = 0.54030230586813971740..., to 40 significant bits.
    EXPECT_EQ(Ld(BuiltInFunction(1)), 0x1.14a280fb5p-1L);
}

TEST(SampleFunction, SamplesEveryColumnFromAToB) {
    const Sampling sampling = SampleFunction(8, -1, 3, Identity);
    EXPECT_EQ(Ld(sampling.xPerPixel), 0.5L);
    const long double expected[] = {-1, -0.5L, 0, 0.5L, 1, 1.5L, 2, 2.5L, 3};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(Ld(sampling.samples[i]), expected[i]) << i;
    EXPECT_EQ(Ld(sampling.yMin), -1.0L);
    EXPECT_EQ(Ld(sampling.yMax), 3.0L);
}

TEST(SampleFunction, RangeOfTheCosineRunIsItsLargestAndSmallestSample) {
    const Sampling sampling = SampleFunction(400, 0, 4, BuiltInFunction);
    EXPECT_EQ(Ld(sampling.yMax), 1.0L);
    // Sample 314 is x = 3.14. The true minimum at pi falls between two columns, so yMin stays a
    // little above -1.
    EXPECT_EQ(Ld(sampling.yMin), Ld(sampling.samples[314]));
    EXPECT_NEAR(Ld(sampling.yMin), -0.9999987L, 1.0E-7L);
}

TEST(SampleFunction, ADecreasingIntervalRunsFromAAtTheFirstColumn) {
    const Sampling sampling = SampleFunction(4, 4, 0, Identity);
    // (0 - 4) / 4 = -1: the sign of the step carries the direction, and a stays at column 0.
    EXPECT_EQ(Ld(sampling.xPerPixel), -1.0L);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(Ld(sampling.samples[i]), 4.0L - i);
}

TEST(SampleFunction, ANegativeWidthTakesNoSampleAndKeepsTheStartingRange) {
    const Sampling sampling = SampleFunction(-5, 0, 4, Identity);
    // The initial range is inverted, minimum above maximum, and stays so when no sample narrows
    // it.
    EXPECT_EQ(Ld(sampling.yMin), 1.0E6L);
    EXPECT_EQ(Ld(sampling.yMax), -1.0E6L);
    EXPECT_EQ(Ld(sampling.samples[0]), 0.0L);
}

}  // namespace
}  // namespace funcplot
