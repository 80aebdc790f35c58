// Rounding to the 40-bit Real format and the pixel conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/run_error.h"
#include "case_name.h"
#include "long_double_values.h"
#include "numbers/elementary/elementary.h"
#include "numbers/real.h"

namespace {

using numbers::Real;

// A Real has 40 significant bits, so at 1 the lowest of them is worth 2^-39. The inputs below use
// fractions of this unit, which need the longer significand of long double.
const long double kUlp1 = std::ldexp(1.0L, -39);  // one unit of the last place at 1

struct RoundingCase {
    const char* what;
    long double input;
    long double expected;
};

class RealRounding : public testing::TestWithParam<RoundingCase> {};

// The comparison is exact, with no tolerance: an error of a single last place has to fail.
TEST_P(RealRounding, RoundsTo40Bits) {
    const RoundingCase& c = GetParam();
    EXPECT_EQ(Ld(Real(Ext(c.input))), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealRounding,
    testing::Values(RoundingCase{"exact value kept", 1.5L, 1.5L},
                    RoundingCase{"below half rounds down", 1.0L + kUlp1 * 0.499L, 1.0L},
                    RoundingCase{"exact half goes away from zero", 1.0L + kUlp1 / 2, 1.0L + kUlp1},
                    RoundingCase{"negative half away from zero", -(1.0L + kUlp1 / 2), -(1.0L + kUlp1)},
                    // Not to even: 1 + 3/2 ulp goes up to 1 + 2 ulp, and 1 + 1/2 ulp also up.
                    RoundingCase{"half above an odd last bit", 1.0L + kUlp1 * 1.5L, 1.0L + 2 * kUlp1},
                    RoundingCase{"carry into the exponent", 2.0L - kUlp1 / 4, 2.0L},
                    RoundingCase{"0.1 is stored slightly above", 0.1L, 0.1000000000000227373675443232059478759765625L},
                    RoundingCase{"smallest Real kept", std::ldexp(1.0L, -128), std::ldexp(1.0L, -128)},
                    RoundingCase{"below the smallest becomes +0", std::ldexp(1.0L, -129), 0.0L},
                    RoundingCase{"negative tiny becomes +0", -std::ldexp(1.0L, -130), 0.0L},
                    RoundingCase{"largest Real kept", std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87),
                                 std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87)}),
    testing_support::NamedByWhat());

TEST(RealRounding, TinyBecomesPositiveZero) { EXPECT_FALSE(std::signbit(Ld(Real(Ext(-std::ldexp(1.0L, -140)))))); }

TEST(RealRounding, ExpressionsEvaluateInExtendedPrecision) {
    // 2^10 + 2^-31 needs 42 bits: (a + b) - a keeps the 2^-31 only in
    // extended precision, and the sum stored as Real loses it.
    const Real a = 1024;
    const Real b = Ext(std::ldexp(1.0L, -31));
    EXPECT_EQ(Ld((a + b) - a), std::ldexp(1.0L, -31));
    // Next to 1024 the last place of a Real is 2^-29, so 2^-31 is a quarter of a unit and is
    // rounded off by this store.
    const Real stored = a + b;
    EXPECT_EQ(Ld(stored - a), 0.0L);
}

// EXPECT_EXIT runs its statement in a child process, so the exit does not end the test itself. The
// second input lies exactly halfway between the largest Real and 2^127, and the half goes away
// from zero, out of the range.
TEST(RealRoundingDeathTest, OverflowIsError205) {
    EXPECT_EXIT(Real(Ext(std::ldexp(1.0L, 127))), testing::ExitedWithCode(205), "");
    // Rounds up to 2^127.
    EXPECT_EXIT(Real(Ext(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 86))), testing::ExitedWithCode(205), "");
    EXPECT_EXIT(Real(Ext(-1e39L)), testing::ExitedWithCode(205), "");
}

TEST(FitsReal, TellsWhatAReadMayStore) {
    EXPECT_TRUE(numbers::FitsReal(Ext(1.7e38L)));
    EXPECT_FALSE(numbers::FitsReal(Ext(1.8e38L)));
    EXPECT_TRUE(numbers::FitsReal(Ext(1e-50L)));                                             // stored as 0
    EXPECT_FALSE(numbers::FitsReal(Ext(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87) / 2)));  // rounds up to 2^127
}

TEST(FitsReal, TheLimitTheMessagesStateIsTheRangeToTwoDigits) {
    const long double stated = std::strtold(std::string(numbers::kRealLimitText).c_str(), nullptr);
    EXPECT_TRUE(numbers::FitsReal(Ext(stated)));
    EXPECT_FALSE(numbers::FitsReal(Ext(stated + 1e37L)));  // the next two-digit value
}

TEST(PixelRound, NearestWithHalvesToEvenAndLow16Bits) {
    const struct {
        long double v;
        int expected;
    } cases[] = {{2.5L, 2},         {3.5L, 4},          {-2.5L, -2},        {2.4999L, 2},       {119.5L, 120},
                 {65536.0L + 7, 7}, {32768.0L, -32768}, {-32769.0L, 32767}, {2147483647.0L, -1}};
    for (const auto& c : cases) EXPECT_EQ(numbers::PixelRound(Ext(c.v)), c.expected) << static_cast<double>(c.v);
}

TEST(PixelRoundDeathTest, TwoToThe31IsError207) {
    EXPECT_EXIT(numbers::PixelRound(2147483648), testing::ExitedWithCode(207), "");
    // -2^31 would fit in a 32-bit integer but is refused like +2^31.
    EXPECT_EXIT(numbers::PixelRound(-2147483648LL), testing::ExitedWithCode(207), "");
    // The range applies after rounding: this half goes to the even 2^31.
    EXPECT_EXIT(numbers::PixelRound(Ext(2147483647.5L)), testing::ExitedWithCode(207), "");
}

TEST(Wrap16, SixteenBitArithmeticWraps) {
    EXPECT_EQ(numbers::Wrap16(32767 + 1), -32768);
    EXPECT_EQ(numbers::Wrap16(-32768 - 1), 32767);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(numbers::Wrap16(70000), 4464);
    EXPECT_EQ(numbers::Div16(-7, 2), -3);  // truncates toward zero
}

TEST(LnDeathTest, ZeroAndNegativeAre207) {
    EXPECT_EXIT(numbers::Ln(0), testing::ExitedWithCode(207), "");
    EXPECT_EXIT(numbers::Ln(-1), testing::ExitedWithCode(207), "");
    EXPECT_EXIT(numbers::Div16(1, 0), testing::ExitedWithCode(200), "");
}

}  // namespace
