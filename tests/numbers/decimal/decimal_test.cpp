// Exact decimal conversions: a table of hard cases (ties at the 64th bit, the
// subnormal and overflow boundaries, digits far beyond the precision, huge
// exponents), then random tokens and values against the C library's strtold
// and printf on x86-64. --decimal-cases=N sets the random count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "case_name.h"
#include "number_test_support.h"
#include "numbers/decimal/decimal.h"

namespace {

using numbers::ArithmeticFault;
using numbers::DecimalDigits;
using numbers::ExtendedFields;
using numbers::ParseDecimal;
using numbers::SignificantDigits;

using testing_support::kTop;
constexpr std::uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;

std::string Describe(const ExtendedFields& f) { return testing_support::FieldsText(f); }

struct ParseCase {
    const char* token;
    ExtendedFields expected;
    ArithmeticFault fault = ArithmeticFault::none;
};

class DecimalParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, RoundsToNearestEven) {
    const ParseCase& c = GetParam();
    const numbers::DecimalValue got = ParseDecimal(c.token);
    EXPECT_EQ(got.fault, c.fault) << c.token;
    EXPECT_EQ(Describe(got.value), Describe(c.expected)) << c.token;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalParse,
    testing::Values(
        ParseCase{"1", {false, 0x3FFF, kTop}}, ParseCase{".5", {false, 0x3FFE, kTop}},
        ParseCase{"5.", {false, 0x4001, 0xA000000000000000}}, ParseCase{"-2.5E-1", {true, 0x3FFD, kTop}},
        ParseCase{"+1e3", {false, 0x4008, 0xFA00000000000000}}, ParseCase{"0.1", {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
        ParseCase{"1E-2", {false, 0x3FF8, 0xA3D70A3D70A3D70A}},
        ParseCase{"1.5E+2", {false, 0x4006, 0x9600000000000000}}, ParseCase{"-0", {true, 0, 0}},
        ParseCase{"0.000e5", {false, 0, 0}},
        // 2^64 + 1 and 2^64 + 3 lie halfway between neighbours 2 apart: to the
        // even significand, down and up.
        ParseCase{"18446744073709551617", {false, 0x403F, kTop}},
        ParseCase{"18446744073709551619", {false, 0x403F, kTop | 2}},
        ParseCase{"1.8446744073709551617e19", {false, 0x403F, kTop}},
        ParseCase{"-184467440737095516190000e-4", {true, 0x403F, kTop | 2}},
        // Digits far beyond the 64th bit decide a tie.
        ParseCase{"18446744073709551617.00000000000000000000000000000000000001", {false, 0x403F, kTop | 1}},
        ParseCase{"18446744073709551618.99999999999999999999999999999999999999", {false, 0x403F, kTop | 1}},
        ParseCase{"18446744073709551617000000000000000000000000000000000000001e-39", {false, 0x403F, kTop | 1}},
        ParseCase{"1.99999999999999999999999", {false, 0x4000, kTop}},
        // The smallest subnormal, and either side of half of it.
        ParseCase{"3.6451995318824746025e-4951", {false, 0, 1}},
        ParseCase{"1.8225997659412373013e-4951", {false, 0, 1}},
        ParseCase{"-1.8225997659412373013e-4951", {true, 0, 1}},
        ParseCase{"1.8225997659412373012e-4951", {false, 0, 0}},
        // Either side of halfway between the largest subnormal and the smallest normal.
        ParseCase{"3.362103143112093506080e-4932", {false, 0, 0x7FFFFFFFFFFFFFFF}},
        ParseCase{"3.362103143112093506081e-4932", {false, 1, kTop}},
        // Either side of halfway above the largest finite value.
        ParseCase{"1.1897314953572317650535e4932", {false, 0x7FFE, kAllOnes}},
        ParseCase{"1.1897314953572317650536e4932", {false, 0x7FFE, kAllOnes}, ArithmeticFault::overflow},
        ParseCase{"-1e4933", {true, 0x7FFE, kAllOnes}, ArithmeticFault::overflow},
        // Huge exponents, also beyond any integer type.
        ParseCase{"1e999999999", {false, 0x7FFE, kAllOnes}, ArithmeticFault::overflow},
        ParseCase{"1e99999999999999999999999", {false, 0x7FFE, kAllOnes}, ArithmeticFault::overflow},
        ParseCase{"1e-99999", {false, 0, 0}}, ParseCase{"-1e-99999999999999999999", {true, 0, 0}},
        ParseCase{"0e99999999999999999999", {false, 0, 0}},
        ParseCase{"0.00000000000000000000000000000000000000001e41", {false, 0x3FFF, kTop}},
        ParseCase{"10000000000000000000000000000000000000000000000e-47", {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD}},
        ParseCase{"1e0000000000000000000000000000003", {false, 0x4008, 0xFA00000000000000}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return testing_support::CaseName(info.param.token); });

// Mantissas of many thousands of digits: the last one still breaks a tie,
// and the zeros still count.
TEST(DecimalParseLong, EveryDigitCounts) {
    const std::string zeros(20000, '0');
    const std::string tie = "18446744073709551617." + zeros;
    EXPECT_EQ(Describe(ParseDecimal(tie).value), Describe({false, 0x403F, kTop}));
    EXPECT_EQ(Describe(ParseDecimal(tie + "1").value), Describe({false, 0x403F, kTop | 1}));
    EXPECT_EQ(Describe(ParseDecimal("1" + zeros + "e-20000").value), Describe({false, 0x3FFF, kTop}));
    EXPECT_EQ(Describe(ParseDecimal("-." + zeros + "1e20001").value), Describe({true, 0x3FFF, kTop}));
}

struct DigitsCase {
    const char* what;
    ExtendedFields value;
    int count;
    const char* digits;
    int exponent;
};

class DecimalDigitsOf : public testing::TestWithParam<DigitsCase> {};

TEST_P(DecimalDigitsOf, RoundsToNearestEven) {
    const DigitsCase& c = GetParam();
    const DecimalDigits got = SignificantDigits(c.value, c.count);
    EXPECT_EQ(got.digits, c.digits) << c.what;
    EXPECT_EQ(got.exponent, c.exponent) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalDigitsOf,
    testing::Values(
        DigitsCase{"0.125 to 2 digits: tie, down to even", {false, 0x3FFC, kTop}, 2, "12", -1},
        DigitsCase{"0.125 to 1 digit", {false, 0x3FFC, kTop}, 1, "1", -1},
        DigitsCase{"0.125 to 3 digits", {false, 0x3FFC, kTop}, 3, "125", -1},
        DigitsCase{"-0.375 to 2 digits: tie, up to even", {true, 0x3FFD, 0xC000000000000000}, 2, "38", -1},
        DigitsCase{"2^-10 to 6 digits: tie", {false, 0x3FF5, kTop}, 6, "976562", -4},
        DigitsCase{"2^-10 to 5 digits: below half", {false, 0x3FF5, kTop}, 5, "97656", -4},
        // 10^18 + 5, + 15, + 25: ties at the 18th digit.
        DigitsCase{"1e18+5", {false, 0x403A, 0xDE0B6B3A76400050}, 18, "100000000000000000", 18},
        DigitsCase{"1e18+15", {false, 0x403A, 0xDE0B6B3A764000F0}, 18, "100000000000000002", 18},
        DigitsCase{"1e18+25", {false, 0x403A, 0xDE0B6B3A76400190}, 18, "100000000000000002", 18},
        DigitsCase{
            "1e19-5: the carry makes a new digit", {false, 0x403E, 0x8AC7230489E7FFFB}, 18, "100000000000000000", 19},
        DigitsCase{"10^27 exactly", {false, 0x4058, 0xCECB8F27F4200F3A}, 1, "1", 27},
        DigitsCase{"0.1 to 40 digits",
                   {false, 0x3FFB, 0xCCCCCCCCCCCCCCCD},
                   40,
                   "1000000000000000000013552527156068805425",
                   -1},
        DigitsCase{"the Real nearest 0.1", {false, 0x3FFB, 0xCCCCCCCCCD000000}, 18, "100000000000022737", -1},
        DigitsCase{"the smallest subnormal", {false, 0, 1}, 20, "36451995318824746025", -4951},
        DigitsCase{"the largest finite value", {false, 0x7FFE, kAllOnes}, 21, "118973149535723176502", 4932},
        DigitsCase{"zero", {false, 0, 0}, 3, "000", 0}),
    testing_support::NamedByWhat());

// The random tests below compare with the x87 long double of the C library.
constexpr bool kX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

ExtendedFields FieldsOf(long double x) {
    unsigned char bytes[sizeof x] = {};
    std::memcpy(bytes, &x, sizeof x);
    ExtendedFields f;
    std::memcpy(&f.significand, bytes, 8);
    std::uint16_t top = 0;
    std::memcpy(&top, bytes + 8, 2);
    f.negative = (top & 0x8000) != 0;
    f.exponent = top & 0x7FFF;
    return f;
}

long double LongDoubleOf(const ExtendedFields& f) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &f.significand, 8);
    const std::uint16_t top = static_cast<std::uint16_t>(f.exponent | (f.negative ? 0x8000 : 0));
    std::memcpy(bytes + 8, &top, 2);
    long double x = 0;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// The random count: 200000 unless --decimal-cases=N is given.
int RandomCases() { return static_cast<int>(testing_support::CountFlag("decimal-cases", 200000)); }

using Random = std::mt19937_64;

int Uniform(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::string RandomDigits(Random& random, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + Uniform(random, 0, 9)));
    return digits;
}

// Decimal digits of n * 5^p.
std::string TimesPowerOfFive(unsigned __int128 n, int p) {
    std::string digits;
    for (; n != 0; n /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    for (; p > 0; --p) {
        int carry = 0;
        for (std::size_t i = digits.size(); i-- > 0;) {
            const int d = (digits[i] - '0') * 5 + carry;
            digits[i] = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
    }
    return digits;
}

// Digits with a point somewhere (or none) and an exponent, mostly of
// ordinary size, sometimes out to the ends of the range.
std::string RandomToken(Random& random) {
    std::string token = Uniform(random, 0, 3) == 0 ? "-" : "";
    const std::string digits = RandomDigits(random, Uniform(random, 1, Uniform(random, 0, 4) == 0 ? 45 : 21));
    const int point = Uniform(random, -1, static_cast<int>(digits.size()));
    if (point < 0) {
        token += digits;
    } else {
        token += digits;
        token.insert(token.size() - digits.size() + static_cast<std::size_t>(point), 1, '.');
    }
    const int range = Uniform(random, 0, 9);
    const int limit = range < 7 ? 50 : range < 9 ? 600 : 4970;
    if (range > 0) {
        token += Uniform(random, 0, 1) != 0 ? 'e' : 'E';
        token += std::to_string(Uniform(random, -limit, limit));
    }
    return token;
}

// A value halfway between two neighbouring extended values at 2^-40 to 2^80,
// exactly or a little to either side: the odd 65-bit M times 2^p, written
// as M * 5^-p with exponent p when p < 0.
std::string RandomTie(Random& random) {
    const unsigned __int128 M = (static_cast<unsigned __int128>(1) << 64) | random() | 1;
    const int p = Uniform(random, -40, 16);
    std::string digits = p < 0 ? TimesPowerOfFive(M, -p) : TimesPowerOfFive(M << p, 0);
    const int side = Uniform(random, 0, 2);
    if (side == 1) digits += "0000000000001";  // a little above
    if (side == 2) {                           // a little below (the last digit is never 0)
        --digits.back();
        digits += "9999999999999";
    }
    const int exponent = (p < 0 ? p : 0) - (side != 0 ? 13 : 0);
    return digits + "e" + std::to_string(exponent);
}

TEST(DecimalRandom, ParsesAsStrtold) {
    if (!kX87) GTEST_SKIP() << "needs the x87 long double";
    Random random(20261222);
    const int cases = RandomCases();
    int failures = 0;
    for (int i = 0; i < cases && failures < 10; ++i) {
        const std::string token = i % 4 == 3 ? RandomTie(random) : RandomToken(random);
        const long double expected = std::strtold(token.c_str(), nullptr);
        const numbers::DecimalValue got = ParseDecimal(token);
        const bool overflow = std::isinf(expected);
        if ((got.fault == ArithmeticFault::overflow) != overflow || (!overflow && !(got.value == FieldsOf(expected)))) {
            ADD_FAILURE() << token << ": " << Describe(got.value) << " fault " << static_cast<int>(got.fault)
                          << ", strtold " << Describe(FieldsOf(expected));
            ++failures;
        }
    }
}

// Any finite extended value: mostly normal, across the whole exponent range
// or that of Real, sometimes with Real's 40-bit significand; some subnormal.
ExtendedFields RandomValue(Random& random) {
    ExtendedFields f;
    const int kind = Uniform(random, 0, 9);
    f.significand = random();
    if (kind == 0) {
        f.exponent = 0;
        f.significand >>= Uniform(random, 1, 63);
        return f;
    }
    f.significand |= kTop;
    f.exponent = static_cast<std::uint16_t>(kind < 4 ? Uniform(random, 1, 0x7FFE) : Uniform(random, 0x3F7F, 0x407E));
    if (kind >= 7) f.significand &= ~std::uint64_t{0xFFFFFF};
    return f;
}

// Integers below 2^64 whose last digit is 5, to one digit fewer: exact ties.
ExtendedFields RandomDecimalTie(Random& random, int& count) {
    const int length = Uniform(random, 2, 19);
    std::uint64_t n = 0;
    for (int i = 1; i < length; ++i) n = n * 10 + static_cast<std::uint64_t>(Uniform(random, i == 1 ? 1 : 0, 9));
    n = n * 10 + 5;
    count = length - 1;
    return FieldsOf(static_cast<long double>(n));
}

TEST(DecimalRandom, DigitsAsPrintf) {
    if (!kX87) GTEST_SKIP() << "needs the x87 long double";
    Random random(1222);
    const int cases = RandomCases();
    int failures = 0;
    for (int i = 0; i < cases && failures < 10; ++i) {
        int count = Uniform(random, 1, 40);
        const ExtendedFields value = i % 8 == 7 ? RandomDecimalTie(random, count) : RandomValue(random);
        char text[80];
        std::snprintf(text, sizeof text, "%.*Le", count - 1, LongDoubleOf(value));
        std::string digits(1, text[0]);
        const char* p = text + (count > 1 ? 2 : 1);
        while (*p >= '0' && *p <= '9') digits.push_back(*p++);
        const int exponent = std::atoi(p + 1);
        const DecimalDigits got = SignificantDigits(value, count);
        if (got.digits != digits || got.exponent != exponent) {
            ADD_FAILURE() << Describe(value) << " to " << count << ": " << got.digits << " e" << got.exponent
                          << ", printf " << text;
            ++failures;
        }
    }
}

}  // namespace
