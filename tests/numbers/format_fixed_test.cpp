// FormatFixed compared as exact strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "case_name.h"
#include "long_double_values.h"
#include "numbers/format_fixed.h"
#include "numbers/real.h"

namespace {

struct FixedCase {
    long double x;
    int W;
    int D;
    const char* expected;
};

class FormatFixedCases : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedCases, ExactText) {
    const FixedCase& c = GetParam();
    // Values are stored as Real first, as the programs do.
    EXPECT_EQ(numbers::FormatFixed(numbers::Real(Ext(c.x)), c.W, c.D), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedCases,
    testing::Values(FixedCase{0.125L, 6, 2, "  0.13"},                                       // half away from zero
                    FixedCase{-0.125L, 6, 2, " -0.13"}, FixedCase{-0.001L, 6, 2, " -0.00"},  // the minus stays
                    FixedCase{123456.789L, 6, 2, "123456.79"},                               // longer text is not cut
                    FixedCase{0.0L, 6, 2, "  0.00"}, FixedCase{-0.0L, 6, 2, "  0.00"}, FixedCase{2.0L, 5, 3, "2.000"},
                    FixedCase{-0.5L, 5, 3, "-0.500"}, FixedCase{0.0625L, 11, 4, "     0.0625"},
                    FixedCase{0.99999L, 4, 2, "1.00"},  // carry into the integer digits
                    FixedCase{99.5L, 0, 0, "100"}, FixedCase{-99.5L, 0, 0, "-100"},
                    FixedCase{1000000.0L, 6, 2, "1000000.00"}, FixedCase{-1000000.0L, 6, 2, "-1000000.00"},
                    FixedCase{5.0L, 3, 0, "  5"},        // no point without decimals
                    FixedCase{0.005L, 6, 2, "  0.01"},   // first dropped digit decides
                    FixedCase{0.0007L, 6, 2, "  0.00"},  // a digit below the first dropped one does not
                    FixedCase{-0.0007L, 6, 2, " -0.00"}, FixedCase{1e-30L, 6, 2, "  0.00"},
                    FixedCase{1.0L / 3, 8, 4, "  0.3333"},
                    FixedCase{1e36L, 6, 2, "999999999999966543000000000000000000.00"},
                    // From 1E36 on: scientific, with exponent 36 too.
                    FixedCase{0x1p120L, 6, 2, " 1.32922799578491587E+0036"},  // 1.329227995784915872903...E36
                    FixedCase{-1.5e36L, 0, 0, "-1.50000000000055428E+0036"},
                    FixedCase{9.99e36L, 28, 4, "   9.99000000000393327E+0036"},
                    FixedCase{1.2e37L, 6, 2, " 1.20000000000044342E+0037"},
                    FixedCase{-2.5e37L, 6, 2, "-2.49999999999979547E+0037"}),
    // Named as the value and its width and decimals: 0p125_6_2.
    [](const testing::TestParamInfo<FixedCase>& info) {
        char text[64];
        std::snprintf(text, sizeof text, "%.12Lg:%d:%d", info.param.x, info.param.W, info.param.D);
        return testing_support::CaseName(text);
    });

TEST(FormatFixed, EighteenSignificantDigitsBeforeRounding) {
    // 0.1 stored as Real is 0.10000000000002273736...
    EXPECT_EQ(numbers::FormatFixed(numbers::Real(Ext(0.1L)), 0, 16), "0.1000000000000227");
    // Beyond 18 significant digits only zeros follow.
    EXPECT_EQ(numbers::FormatFixed(numbers::Real(Ext(0.1L)), 0, 20), "0.10000000000002273700");
}

}  // namespace

namespace {

TEST(FormatSignificant, ThreeDigitsAndATwoDigitSignedExponent) {
    const struct {
        long double x;
        const char* expected;
    } cases[] = {
        {0.2353L, "2.35E-01"}, {4.33e-3L, "4.33E-03"},       {-4.6651e-7L, "-4.67E-07"}, {0.125L, "1.25E-01"},
        {9.996L, "1.00E+01"},  // carried into the exponent
        {1.5e38L, "1.50E+38"}, {2.9387359e-39L, "2.94E-39"}, {0.0L, "0.00E+00"},         {-0.0L, "0.00E+00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers::FormatSignificant(numbers::Real(Ext(c.x)), 3), c.expected) << static_cast<double>(c.x);
    }
    EXPECT_EQ(numbers::FormatSignificant(Ext(0.5L), 1), "5E-01");
    EXPECT_EQ(numbers::FormatSignificant(Ext(0.0625L), 2), "6.2E-02");  // an exact tie goes to the even digit
}

}  // namespace
