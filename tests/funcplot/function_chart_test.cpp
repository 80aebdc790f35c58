// The built-in function and the sampling arithmetic of the function chart.
#include "function_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "built_in_function.h"

namespace funcplot {
namespace {

Real Identity(Real x) { return x; }

TEST(BuiltInFunction, IsCosineRoundedToReal) {
    EXPECT_EQ(static_cast<long double>(BuiltInFunction(0)), 1.0L);
    const long double nearPi = BuiltInFunction(3.14159265L);
    EXPECT_NEAR(nearPi, -1.0L, 1.0E-8L);
    EXPECT_EQ(screen::RoundToReal(nearPi), nearPi);
    EXPECT_EQ(static_cast<long double>(BuiltInFunction(1)),
              screen::RoundToReal(std::cos(static_cast<long double>(Real(1)))));
}

TEST(SampleFunction, SamplesEveryColumnFromAToB) {
    const Sampling sampling = SampleFunction(400, 0, 4, Identity);
    const Real xPerPixel = 4.0L / 400;
    EXPECT_EQ(static_cast<long double>(sampling.xPerPixel), static_cast<long double>(xPerPixel));
    for (int i = 0; i <= 400; ++i) {
        const Real x = 0 + i * xPerPixel;
        ASSERT_EQ(static_cast<long double>(sampling.samples[i]), static_cast<long double>(x)) << i;
    }
    EXPECT_EQ(static_cast<long double>(sampling.samples[401]), 0.0L);
    EXPECT_EQ(static_cast<long double>(sampling.yMin), 0.0L);
    EXPECT_EQ(static_cast<long double>(sampling.yMax), static_cast<long double>(sampling.samples[400]));
}

TEST(SampleFunction, RangeOfTheCosineRunIsItsLargestAndSmallestSample) {
    const Sampling sampling = SampleFunction(400, 0, 4, BuiltInFunction);
    EXPECT_EQ(static_cast<long double>(sampling.yMax), 1.0L);
    EXPECT_EQ(static_cast<long double>(sampling.yMin), static_cast<long double>(sampling.samples[314]));
    EXPECT_NEAR(static_cast<long double>(sampling.yMin), -0.9999987L, 1.0E-7L);
}

TEST(SampleFunction, ADecreasingIntervalRunsFromAAtTheFirstColumn) {
    const Sampling sampling = SampleFunction(4, 4, 0, Identity);
    EXPECT_EQ(static_cast<long double>(sampling.xPerPixel), -1.0L);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(static_cast<long double>(sampling.samples[i]), 4.0L - i);
}

TEST(SampleFunction, ANegativeWidthTakesNoSampleAndKeepsTheStartingRange) {
    const Sampling sampling = SampleFunction(-5, 0, 4, Identity);
    EXPECT_EQ(static_cast<long double>(sampling.yMin), 1.0E6L);
    EXPECT_EQ(static_cast<long double>(sampling.yMax), -1.0E6L);
    EXPECT_EQ(static_cast<long double>(sampling.samples[0]), 0.0L);
}

TEST(SampleRow, RoundsOnlyTheOffsetFromBottom) {
    // 389 - round(0.5) = 389, where rounding the whole row would give 388.
    EXPECT_EQ(SampleRow(389, 0.5L, 0, 1), 389);
    EXPECT_EQ(SampleRow(389, 1.5L, 0, 1), 387);
    EXPECT_EQ(SampleRow(389, 1, -1, Real(2.0L / 300)), 89);
}

}  // namespace
}  // namespace funcplot
