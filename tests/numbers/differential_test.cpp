// The software number model against the x87 on random and edge-class
// operands: every result bit for bit, every fault fault for fault; the
// rounding to Real and to pixels against the same computed on the x87.
//
// Options of this test program (before the GoogleTest ones):
//   --cases=N  operand pairs per operation (default 1000000)
//   --seed=N   seed of the operands (default 1)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number_test_support.h"
#include "numbers/extended.h"
#include "numbers/real.h"
#include "x87.h"

namespace {

using numbers::ArithmeticFault;
using numbers::Extended;
using numbers::ExtendedFields;
using numbers::ExtendedResult;
using numbers::kExtendedBias;
using numbers::kExtendedMaxExponent;
using Generator = std::mt19937_64;

// Defaults for a run without options. main fills the global settings below before RUN_ALL_TESTS,
// and the test bodies read it when they run, so nothing may depend on it during static
// initialization.
struct Settings {
    long cases = 1000000;
    unsigned long seed = 1;
};
Settings settings;

// The x87 format stores the leading bit of the significand explicitly, here bit 63. It has to
// agree with the exponent: set for a nonzero exponent, clear for a subnormal or zero.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
// A loop gives up at this count, so that an error hitting most operands does not print a line for
// each of a million cases.
constexpr int kMostFailures = 10;

std::string Describe(Extended x) { return testing_support::FieldsText(x.Fields()); }

std::string Describe(const ExtendedResult& r) {
    if (r.fault == ArithmeticFault::none) return Describe(r.value);
    return "fault " + std::to_string(static_cast<int>(r.fault));
}

// On equal faults the values are ignored, as a faulting operation has no result to compare.
// Otherwise the raw fields decide, so +0 and -0 count as different here although they compare
// equal as numbers.
bool Same(const ExtendedResult& a, const ExtendedResult& b) {
    if (a.fault != b.fault) return false;
    return a.fault != ArithmeticFault::none || a.value.Fields() == b.value.Fields();
}

long Uniform(Generator& random, long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); }

// A significand for the exponent: the integer bit set exactly for normals;
// often with trailing zeros (short significands make exact and tied results).
std::uint64_t RandomSignificand(Generator& random, int exponent) {
    std::uint64_t bits = random();
    // Four equally likely draws: two leave the bits fully random. Case 0 shifts right and then
    // left, which leaves a run of random bits with zeros below it; case 1 leaves a run of ones at
    // the top, for example 0xF000000000000000 for a shift of 60.
    switch (Uniform(random, 0, 3)) {
        case 0: bits = bits >> Uniform(random, 0, 63) << Uniform(random, 0, 63); break;
        case 1: bits = kAllOnes << Uniform(random, 0, 63); break;
        default: break;
    }
    // With exponent 0 the result is a subnormal, or zero when no bit is left. With any other
    // exponent a clear integer bit would make an encoding the x87 rejects as an invalid operand,
    // so it is forced on.
    if (exponent == 0) return bits & ~kIntegerBit;
    return bits | kIntegerBit;
}

Extended Value(Generator& random, long exponent) {
    // Callers compute exponents by adding offsets and may land outside the format. Clamping turns
    // those below 0 into subnormals or zeros and those above into the largest finite exponent, so
    // infinities and NaNs are not produced.
    const int e = static_cast<int>(std::clamp<long>(exponent, 0, kExtendedMaxExponent));
    return Extended::FromFields(
        ExtendedFields{Uniform(random, 0, 1) == 1, static_cast<std::uint16_t>(e), RandomSignificand(random, e)});
}

// Values at the edges of the format.
const std::vector<ExtendedFields> kEdges = {
    {false, 0, 0},
    {true, 0, 0},
    {false, 0, 1},               // smallest subnormal
    {true, 0, kIntegerBit - 1},  // largest subnormal
    {false, 0, kIntegerBit >> 1},
    {false, 1, kIntegerBit},  // smallest normal
    {true, 1, kAllOnes},
    {false, kExtendedMaxExponent, kAllOnes},  // largest normal
    {true, kExtendedMaxExponent, kIntegerBit},
    {false, kExtendedBias, kIntegerBit},   // 1
    {true, kExtendedBias, kAllOnes},       // just below -2
    {false, kExtendedBias - 1, kAllOnes},  // just below 1
    {false, kExtendedBias + 63, kIntegerBit | 1},
    {false, kExtendedBias - 64, kIntegerBit},  // half a unit of 1
};

Extended Edge(Generator& random) {
    // Uniform includes its upper end, hence size() - 1 as the last valid index.
    return Extended::FromFields(kEdges[static_cast<std::size_t>(Uniform(random, 0, kEdges.size() - 1))]);
}

// The numeric values matter: they index the names in OperationName and offset the seed in the
// Differential test.
enum class Operation { add, subtract, multiply, divide };

// An operand pair of one of the classes: anywhere in the range; exponents
// close to each other (cancellation and rounding in sums); results next to
// overflow; results that underflow to subnormals or zero; edge values; tied
// halves at 64 bits.
struct Pair {
    Extended a, b;
};

Pair RandomPair(Generator& random, Operation operation) {
    const bool product = operation == Operation::multiply || operation == Operation::divide;
    // For a product the exponent of b that puts the result's exponent at
    // target; for a sum the one that puts b next to a.
    auto partner = [&](long ea, long target) {
        if (operation == Operation::multiply) return target - ea + kExtendedBias;
        if (operation == Operation::divide) return ea - target + kExtendedBias;
        return target;
    };
    const long ea = Uniform(random, 0, kExtendedMaxExponent);
    switch (Uniform(random, 0, 7)) {
        case 0: return {Value(random, ea), Value(random, Uniform(random, 0, kExtendedMaxExponent))};
        case 1:
            if (product) return {Value(random, ea), Value(random, partner(ea, kExtendedBias + Uniform(random, -3, 3)))};
            return {Value(random, ea), Value(random, ea + Uniform(random, -70, 70))};
        case 2: {
            const long top = kExtendedMaxExponent + Uniform(random, -2, 1);
            if (product) return {Value(random, ea), Value(random, partner(ea, top))};
            return {Value(random, top), Value(random, top - Uniform(random, 0, 2))};
        }
        case 3: {
            const long low = Uniform(random, -70, 3);
            if (product) {
                const long e = Uniform(random, 1, kExtendedMaxExponent);
                return {Value(random, e), Value(random, partner(e, low))};
            }
            return {Value(random, Uniform(random, 0, 2)), Value(random, Uniform(random, 0, 2))};
        }
        case 4: return {Edge(random), Uniform(random, 0, 1) ? Edge(random) : Value(random, ea)};
        case 5: {
            // Short significands: products of up to 67 significant bits,
            // half the sums exactly half a unit apart.
            const int wa = static_cast<int>(Uniform(random, 1, 64));
            const int wb = static_cast<int>(std::clamp<long>(Uniform(random, 62, 67) - wa, 1, 64));
            auto shortValue = [&](long exponent, int width) {
                const std::uint64_t odd = (random() | 1) & (kAllOnes >> (64 - width));
                const std::uint64_t significand = (odd | std::uint64_t{1} << (width - 1)) << (64 - width);
                const int e = static_cast<int>(std::clamp<long>(exponent, 1, kExtendedMaxExponent));
                return Extended::FromFields(
                    ExtendedFields{Uniform(random, 0, 1) == 1, static_cast<std::uint16_t>(e), significand});
            };
            const long e = Uniform(random, 100, kExtendedMaxExponent - 100);
            if (product) return {shortValue(e, wa), shortValue(partner(e, kExtendedBias), wb)};
            return {shortValue(e, 64), shortValue(e - 64 + Uniform(random, -1, 1), wb)};
        }
        default: return {Value(random, ea), Value(random, ea + Uniform(random, -2, 2))};
    }
}

ExtendedResult Software(Operation operation, Extended a, Extended b) {
    switch (operation) {
        case Operation::add: return numbers::Add(a, b);
        case Operation::subtract: return numbers::Subtract(a, b);
        case Operation::multiply: return numbers::Multiply(a, b);
        default: return numbers::Divide(a, b);
    }
}

ExtendedResult Hardware(Operation operation, Extended a, Extended b) {
    // The volatile operands keep the compiler from computing the result itself or moving the
    // operation across the flag calls. They are loaded before the flags are cleared, and storing
    // the result completes the operation before the flags are read.
    volatile long double x = x87::ToHardware(a);
    volatile long double y = x87::ToHardware(b);
    volatile long double result = 0;
    // The x87 exception flags are sticky: without this a fault of an earlier pair would be charged
    // to the present one.
    x87::Clear();
    switch (operation) {
        case Operation::add: result = x + y; break;
        case Operation::subtract: result = x - y; break;
        case Operation::multiply: result = x * y; break;
        case Operation::divide: result = x / y; break;
    }
    return {x87::FromHardware(result), x87::RaisedFault()};
}

std::string OperationName(const testing::TestParamInfo<Operation>& info) {
    static const char* const names[] = {"Add", "Subtract", "Multiply", "Divide"};
    return names[static_cast<int>(info.param)];
}

class Differential : public testing::TestWithParam<Operation> {};

TEST_P(Differential, EveryResultAndFaultAsTheX87) {
    // Spacing the seeds by 8 leaves room for the four operation numbers, so neighbouring seeds and
    // different operations do not share a sequence.
    Generator random(settings.seed * 8 + static_cast<unsigned>(GetParam()));
    int failures = 0;
    long faults = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        const Pair pair = RandomPair(random, GetParam());
        const ExtendedResult expected = Hardware(GetParam(), pair.a, pair.b);
        const ExtendedResult actual = Software(GetParam(), pair.a, pair.b);
        if (expected.fault != ArithmeticFault::none) ++faults;
        if (!Same(expected, actual)) {
            ++failures;
            ADD_FAILURE() << Describe(pair.a) << " op " << Describe(pair.b) << ": x87 " << Describe(expected)
                          << ", software " << Describe(actual);
        }
    }
    // The classes near overflow must have reached it.
    if (settings.cases >= 10000) {
        EXPECT_GT(faults, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, Differential,
                         testing::Values(Operation::add, Operation::subtract, Operation::multiply, Operation::divide),
                         OperationName);

TEST(DifferentialComparisons, OrderAsTheX87) {
    Generator random(settings.seed);
    int failures = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        const Pair pair = RandomPair(random, Uniform(random, 0, 1) ? Operation::add : Operation::multiply);
        const long double x = x87::ToHardware(pair.a);
        const long double y = Uniform(random, 0, 7) == 0 ? x : x87::ToHardware(pair.b);
        const Extended b = x87::FromHardware(y);
        const bool expected[] = {x<y, x <= y, x == y, x != y, x> y, x >= y};
        const bool actual[] = {pair.a<b, pair.a <= b, pair.a == b, pair.a != b, pair.a> b, pair.a >= b};
        for (int i = 0; i < 6; ++i) {
            if (expected[i] != actual[i]) {
                ++failures;
                ADD_FAILURE() << Describe(pair.a) << " vs " << Describe(b) << ": comparison " << i;
            }
        }
    }
}

TEST(DifferentialIntegers, ConvertedExactly) {
    Generator random(settings.seed);
    int failures = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        // The random shift gives numbers of all lengths up to 64 bits instead of nearly always
        // large ones. The narrower casts below keep the low 32 and 16 bits, which yields values of
        // both signs there.
        const auto n = static_cast<std::int64_t>(random() >> Uniform(random, 0, 63));
        const std::int64_t value = Uniform(random, 0, 1) ? n : -n;
        const Extended fromInt64(value);
        const Extended fromInt32(static_cast<std::int32_t>(value));
        const Extended fromInt16(static_cast<std::int16_t>(value));
        // A 64-bit significand holds any 64-bit integer, so both conversions are exact and no
        // rounding mode enters the comparison.
        const bool same = fromInt64.Fields() == x87::FromHardware(static_cast<long double>(value)).Fields() &&
                          fromInt32.Fields() ==
                              x87::FromHardware(static_cast<long double>(static_cast<std::int32_t>(value))).Fields() &&
                          fromInt16.Fields() ==
                              x87::FromHardware(static_cast<long double>(static_cast<std::int16_t>(value))).Fields();
        if (!same) {
            ++failures;
            ADD_FAILURE() << value;
        }
    }
    // The magnitude 2^63 has no positive int64 counterpart, so a conversion that negates in signed
    // arithmetic would fail here.
    EXPECT_EQ(Extended(INT64_MIN).Fields(), x87::FromHardware(static_cast<long double>(INT64_MIN)).Fields());
    // Needs all 64 significand bits, and would come out as -1 if read as signed.
    EXPECT_EQ(Extended(UINT64_MAX).Fields(), x87::FromHardware(static_cast<long double>(UINT64_MAX)).Fields());
}

TEST(DifferentialTruncation, TowardZeroAsTruncl) {
    Generator random(settings.seed);
    int failures = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        // Unbiased exponents from -3 to 70 run from fractions that truncate to zero up to values
        // with no fraction bits left, which start at 2^63.
        const Extended x = Uniform(random, 0, 1) ? Value(random, kExtendedBias + Uniform(random, -3, 70))
                                                 : RandomPair(random, Operation::add).a;
        const long double expected = std::trunc(x87::ToHardware(x));
        const Extended truncated = numbers::Truncate(x);
        bool same = truncated.Fields() == x87::FromHardware(expected).Fields();
        // Beyond this bound the cast to int64 would be undefined, so the integer is compared for
        // smaller magnitudes alone.
        if (std::fabs(expected) < 0x1p63L) {
            same = same && numbers::IntegerOf(truncated) == static_cast<std::int64_t>(expected);
        }
        if (!same) {
            ++failures;
            ADD_FAILURE() << Describe(x) << ": " << Describe(truncated);
        }
    }
}

// The 40-bit rounding as the x87 computes it: scale the mantissa to 40
// integer bits, add one half and cut (exact, as the scaled value is below
// 2^40). Nothing for a value beyond the Real range.
std::optional<long double> HardwareRealRounding(long double x) {
    if (x == 0) return 0.0L;
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    // The fraction lies in [1/2, 1), so scaled it has exactly 40 integer bits. Working on the
    // magnitude makes halves round away from zero for both signs.
    const long double kept = std::floor(std::ldexp(fraction, 40) + 0.5L);
    const long double rounded = std::ldexp(kept, exponent - 40);
    // The range is checked after rounding because the carry can reach the next power of two: just
    // below 2^127 kept becomes 2^40, rounded becomes 2^127, and there is no result. Values too
    // small give +0 for either sign.
    if (rounded < std::ldexp(1.0L, -128)) return 0.0L;
    if (rounded >= std::ldexp(1.0L, 127)) return std::nullopt;
    return std::signbit(x) ? -rounded : rounded;
}

// A value for the conversions: exponents around the place that matters,
// significands often exactly half a unit of the kept bits.
Extended ConversionOperand(Generator& random, long low, long high, int keptBits) {
    const long e = kExtendedBias + Uniform(random, low, high);
    Extended x = Value(random, e);
    if (Uniform(random, 0, 2) == 0) {
        ExtendedFields f = x.Fields();
        const int dropped = 64 - keptBits;
        // Replaces the dropped bits by a single 1 at their top, exactly half a unit of the kept
        // part. For 40 kept bits, 24 are dropped and become 0x800000. keptBits must be 1 to 63, so
        // that the integer bit stays and there is a bit to drop.
        f.significand = (f.significand >> dropped << dropped) | std::uint64_t{1} << (dropped - 1);
        x = Extended::FromFields(f);
    }
    return x;
}

TEST(DifferentialReal, RoundsAsTheX87Computes) {
    Generator random(settings.seed);
    int failures = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        // Exponents from -135 to 130 pass both ends of the range that HardwareRealRounding
        // accepts, so zeros and refusals occur too.
        const Extended x = ConversionOperand(random, -135, 130, 40);
        const std::optional<long double> expected = HardwareRealRounding(x87::ToHardware(x));
        bool same = numbers::FitsReal(x) == expected.has_value();
        // Rounds after both sides agree that a result exists. The message prints 205 where the
        // expected side has none.
        if (same && expected) same = numbers::RoundToReal(x).Fields() == x87::FromHardware(*expected).Fields();
        if (!same) {
            ++failures;
            ADD_FAILURE() << Describe(x) << ": " << (expected ? Describe(x87::FromHardware(*expected)) : "205");
        }
    }
}

TEST(DifferentialPixels, RoundAsNearbyint) {
    Generator random(settings.seed);
    int failures = 0;
    for (long k = 0; k < settings.cases && failures < kMostFailures; ++k) {
        // Magnitudes up to just below 2^31, where the coordinate is defined.
        const Extended x = ConversionOperand(random, -3, 30, static_cast<int>(Uniform(random, 33, 63)));
        const long double rounded = std::nearbyint(x87::ToHardware(x));
        if (!(std::fabs(rounded) < 0x1p31L)) continue;
        const auto expected =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<long>(rounded) & 0xFFFF));
        if (numbers::PixelRound(x) != expected) {
            ++failures;
            ADD_FAILURE() << Describe(x) << ": " << expected << ", software " << numbers::PixelRound(x);
        }
    }
}

// Takes the program's own options out of argv and closes the gaps, so that GoogleTest sees the
// rest. kept starts at 1 to leave the program name in place and never passes i, so no unread
// argument is overwritten.
Settings TakeSettings(int& argc, char** argv) {
    Settings taken;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--cases=")) {
            // 8 is the length of "--cases=", as 7 below is that of "--seed=".
            taken.cases = std::atol(argv[i] + 8);
        } else if (argument.starts_with("--seed=")) {
            taken.seed = std::strtoul(argv[i] + 7, nullptr, 10);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return taken;
}

}  // namespace

int main(int argc, char** argv) {
    settings = TakeSettings(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
