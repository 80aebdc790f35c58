// Extended on cases whose results are known by hand, on every platform:
// signed zeros, ties at 64 bits, gradual underflow, overflow and the faults.
#include <gtest/gtest.h>

#include <cstdint>

#include "number_test_support.h"
#include "numbers/extended.h"

namespace {

using numbers::Add;
using numbers::ArithmeticFault;
using numbers::Divide;
using numbers::Extended;
using numbers::ExtendedFields;
using numbers::ExtendedResult;
using numbers::kExtendedMaxExponent;
using numbers::Multiply;
using numbers::Subtract;

using testing_support::kTop;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr std::uint16_t kOne = numbers::kExtendedBias;  // biased exponent of [1, 2)

// Sets the raw fields directly, which reaches values that no integer argument gives, such as -0,
// the subnormals (exponent 0) and neighbours one last place apart.
Extended Of(bool negative, std::uint16_t exponent, std::uint64_t significand) {
    return Extended::FromFields(ExtendedFields{negative, exponent, significand});
}

// One operation with its operands and its outcome. The fault defaults to none, so rows with a
// value leave it out; rows with a fault leave expected empty because it is not compared.
struct Case {
    const char* what;
    ExtendedResult (*operation)(Extended, Extended);
    Extended a, b;
    ExtendedFields expected;
    ArithmeticFault fault = ArithmeticFault::none;
};

// These constants have to stay above kCases, whose rows copy them: objects at namespace scope that
// are initialized at run time are set up in the order of their definitions.
const Extended kZero = Of(false, 0, 0);
const Extended kMinusZero = Of(true, 0, 0);
const Extended kOneValue = Of(false, kOne, kTop);
const Extended kSmallestNormal = Of(false, 1, kTop);
const Extended kLargest = Of(false, kExtendedMaxExponent, kOnes);

const Case kCases[] = {
    {"-0 + +0 is +0", Add, kMinusZero, kZero, {false, 0, 0}},
    {"-0 + -0 is -0", Add, kMinusZero, kMinusZero, {true, 0, 0}},
    {"x - x is +0", Subtract, Of(true, kOne, kTop | 5), Of(true, kOne, kTop | 5), {false, 0, 0}},
    {"-0 - +0 is -0", Subtract, kMinusZero, kZero, {true, 0, 0}},
    {"-0 times 3 is -0", Multiply, kMinusZero, Extended(3), {true, 0, 0}},
    {"0 / -3 is -0", Divide, kZero, Extended(-3), {true, 0, 0}},
    // 1 + 2^-64 is half a unit above 1: to even, 1; 1 + 3 * 2^-64 goes up.
    {"tie to even, down", Add, kOneValue, Of(false, kOne - 64, kTop), {false, kOne, kTop}},
    {"tie to even, up", Add, Of(false, kOne, kTop | 1), Of(false, kOne - 64, kTop), {false, kOne, kTop | 2}},
    {"just above a tie", Add, kOneValue, Of(false, kOne - 64, kTop | 1), {false, kOne, kTop | 1}},
    {"carry into the exponent", Add, Of(false, kOne, kOnes), Of(false, kOne - 64, kTop), {false, kOne + 1, kTop}},
    // 2^64 - 1 squared needs 128 bits; rounded it is 2^128 - 2^65.
    {"full product rounded", Multiply, Extended(kOnes), Extended(kOnes), {false, kOne + 127, kOnes - 1}},
    {"1 / 3", Divide, Extended(1), Extended(3), {false, kOne - 2, 0xAAAAAAAAAAAAAAABull}},
    {"subnormal result", Divide, kSmallestNormal, Extended(4), {false, 0, kTop >> 2}},
    {"subnormal rounded once",
     Multiply,
     Of(false, 1, kTop | 3),
     Of(false, kOne - 1, kTop),
     {false, 0, (kTop >> 1) | 2}},
    {"underflow to -0", Multiply, Of(true, 1, kTop), Of(false, 1, kTop), {true, 0, 0}},
    {"subnormals add exactly", Add, Of(false, 0, 1), Of(false, 0, 1), {false, 0, 2}},
    {"subnormals reach the normals", Add, Of(false, 0, kTop - 1), Of(false, 0, 1), {false, 1, kTop}},
    {"largest kept", Add, kLargest, Of(false, kExtendedMaxExponent - 65, kTop), {false, kExtendedMaxExponent, kOnes}},
    {"rounds past the largest",
     Add,
     kLargest,
     Of(false, kExtendedMaxExponent - 64, kTop),
     {},
     ArithmeticFault::overflow},
    {"product beyond the range", Multiply, kLargest, Extended(2), {}, ArithmeticFault::overflow},
    {"0 / 0", Divide, kZero, kMinusZero, {}, ArithmeticFault::invalidOperation},
    {"1 / -0", Divide, Extended(1), kMinusZero, {}, ArithmeticFault::divisionByZero},
};

TEST(Extended, KnownResultsAndFaults) {
    for (const Case& c : kCases) {
        const ExtendedResult result = c.operation(c.a, c.b);
        EXPECT_EQ(result.fault, c.fault) << c.what;
        if (c.fault == ArithmeticFault::none) {
            EXPECT_EQ(result.value.Fields(), c.expected)
                << c.what << ": " << result.value.Fields().negative << " " << result.value.Fields().exponent << " "
                << std::hex << result.value.Fields().significand;
        }
    }
}

TEST(Extended, ComparisonsAndIntegers) {
    // The two zeros differ in their fields but are equal in value, so neither is less than the
    // other.
    EXPECT_TRUE(kZero == kMinusZero);
    EXPECT_FALSE(kMinusZero < kZero);
    EXPECT_TRUE(Extended(-2) < Extended(-1));
    EXPECT_TRUE(Of(false, 0, 1) > kZero);
    // The operand with the far larger exponent is the lesser one here: the sign has to decide
    // before the magnitudes are compared.
    EXPECT_TRUE(Extended(-1) < Of(false, 0, 1));
    // The magnitude 2^63 does not fit in std::int64_t, so a conversion that negated the signed
    // argument would overflow.
    EXPECT_EQ(Extended(INT64_MIN).Fields(), (ExtendedFields{true, kOne + 63, kTop}));
    // 5 is 1.25 * 2^2: exponent kOne + 2, and a quarter of the leading bit added to it.
    EXPECT_EQ(Extended(std::int16_t{-5}).Fields(), (ExtendedFields{true, kOne + 2, kTop | kTop >> 2}));
    EXPECT_EQ(numbers::Truncate(Of(true, kOne - 1, kTop)).Fields(), (ExtendedFields{true, 0, 0}));  // -0.5
    // -39 / 2 is exactly -19.5; truncation gives -19, where rounding down would give -20.
    EXPECT_EQ(numbers::IntegerOf(numbers::Truncate(Extended(-39) / 2)), -19);
}

// IntegerOf on every magnitude: below one (subnormals too) it is zero, in
// range it drops the fraction, from 2^63 on it holds at the range's end.
TEST(Extended, IntegerOfTowardZeroOnEveryMagnitude) {
    const struct {
        const char* what;
        Extended x;
        std::int64_t expected;
    } cases[] = {
        {"zero", kZero, 0},
        {"the least subnormal", Of(false, 0, 1), 0},
        {"minus the largest below one", Of(true, kOne - 1, kOnes), 0},
        {"one half", Of(false, kOne - 1, kTop), 0},
        {"one", Of(false, kOne, kTop), 1},
        {"minus 1.75", Of(true, kOne, kTop | kTop >> 1 | kTop >> 2), -1},
        {"the largest below 2^63", Of(false, kOne + 62, kOnes), INT64_MAX},
        {"minus the largest below 2^63", Of(true, kOne + 62, kOnes), -INT64_MAX},
        {"-2^63", Of(true, kOne + 63, kTop), INT64_MIN},
        {"2^63", Of(false, kOne + 63, kTop), INT64_MAX},
        {"2^100", Of(false, kOne + 100, kTop), INT64_MAX},
        {"minus the largest value", Of(true, numbers::kExtendedMaxExponent, kOnes), INT64_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(numbers::IntegerOf(c.x), c.expected) << c.what;
}

TEST(Extended, RoundsToTheNearestIntegralValueTiesToEven) {
    struct RoundingCase {
        const char* what;
        Extended x;
        ExtendedFields expected;
    };
    // At exponent kOne + 62 the last place is worth one half, so kTop | 1 is 2^62 + 0.5, the
    // highest range in which ties occur. From kOne + 63 on the last place is worth 1 or more, and
    // values have to come back unchanged. The row for 10 starts from 10 - 2^-40, which 64 bits
    // hold exactly.
    const RoundingCase cases[] = {
        {"+0", kZero, {false, 0, 0}},
        {"the smallest subnormal", Of(false, 0, 1), {false, 0, 0}},
        {"just below one half", Of(false, kOne - 2, kOnes), {false, 0, 0}},
        {"one half to even zero", Of(false, kOne - 1, kTop), {false, 0, 0}},
        {"minus one half keeps its sign", Of(true, kOne - 1, kTop), {true, 0, 0}},
        {"just above one half", Of(false, kOne - 1, kTop + 1), {false, kOne, kTop}},
        {"1.5 to even 2", Of(false, kOne, kTop | kTop >> 1), {false, kOne + 1, kTop}},
        {"2.5 to even 2", Extended(5) / 2, {false, kOne + 1, kTop}},
        {"-2.5 to even -2", Extended(-5) / 2, {true, kOne + 1, kTop}},
        {"3.5 to even 4", Extended(7) / 2, {false, kOne + 2, kTop}},
        {"just below 2 carries into the next binade", Of(false, kOne, kOnes), {false, kOne + 1, kTop}},
        {"9.99... to 10", Extended(1) - Of(false, kOne - 40, kTop) + 9, Extended(10).Fields()},
        {"19.5 to even 20", Extended(39) / 2, Extended(20).Fields()},
        {"2^62 + 0.5 to even", Of(false, kOne + 62, kTop | 1), Extended(std::int64_t{1} << 62).Fields()},
        {"2^62 + 1.5 to even", Of(false, kOne + 62, kTop | 3), Extended((std::int64_t{1} << 62) + 2).Fields()},
        {"the last place of 2^63 is whole", Of(false, kOne + 63, kTop | 1), {false, kOne + 63, kTop | 1}},
        {"the largest value", kLargest, kLargest.Fields()},
    };
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(numbers::RoundToIntegral(c.x).Fields(), c.expected) << c.what;
    }
}

}  // namespace
