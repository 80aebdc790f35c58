// Rounding to the 40-bit Real format and the pixel conversion.
#include "numbers/real.h"

#include "base/run_error.h"
#include "numbers/uint128.h"

namespace numbers {
namespace {

using base::RunError;

constexpr int kDroppedBits = 64 - 40;
constexpr std::uint64_t kFirstDroppedBit = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kLastKeptBit = std::uint64_t{1} << kDroppedBits;
constexpr std::uint64_t kKeptBits = ~(kLastKeptBit - 1);
constexpr int kSmallestRealExponent = -128;  // of 2^-128
constexpr int kRealLimitExponent = 127;      // of 2^127

struct RealRounding {
    Extended value;
    bool overflow = false;
};

// x rounded to 40 significant bits, an exact half away from zero: the first
// dropped bit alone decides.
RealRounding RoundTo40Bits(Extended x) {
    if (x.IsZero()) return {};
    ExtendedFields f = x.Fields();
    int exponent = f.exponent == 0 ? 1 : f.exponent;
    const int shift = std::countl_zero(f.significand);
    std::uint64_t significand = f.significand << shift;
    exponent -= shift;
    if ((significand & kFirstDroppedBit) != 0) {
        significand = (significand & kKeptBits) + kLastKeptBit;
        if (significand == 0) {  // carried into the exponent
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    } else {
        significand &= kKeptBits;
    }
    const int unbiased = exponent - kExtendedBias;
    if (unbiased < kSmallestRealExponent) return {};
    if (unbiased >= kRealLimitExponent) return {Extended{}, true};
    f.exponent = static_cast<std::uint16_t>(exponent);
    f.significand = significand;
    return {Extended::FromFields(f), false};
}

}  // namespace

Extended RoundToReal(Extended x) {
    const RealRounding rounded = RoundTo40Bits(x);
    if (rounded.overflow && !FaultTrap::Catch(ArithmeticFault::overflow)) RunError(205);
    return rounded.value;
}

bool FitsReal(Extended x) { return !RoundTo40Bits(x).overflow; }

Extended SubtractSquare(Extended y, Real a) {
    ExtendedFields f = Extended(a).Fields();
    f.significand &= kKeptBits << 20;  // the top 20 of the 40 significant bits
    const Extended high = Extended::FromFields(f);
    const Extended low = a - high;
    return ((y - high * high) - (high * low) * 2) - low * low;
}

std::int16_t PixelRound(Extended v) {
    const ExtendedFields f = v.Fields();
    const int unbiased = f.exponent - kExtendedBias;
    if (v.IsZero() || unbiased < -1) return 0;  // below one half
    if (unbiased >= 31) RunError(207);
    // The integer part and the fraction, in units of 2^-64 of the significand.
    const int fractionBits = 63 - unbiased;  // 33 to 64
    const U128 scaled = U128{f.significand} << (64 - fractionBits);
    std::uint64_t integer = static_cast<std::uint64_t>(scaled >> 64);
    const auto fraction = static_cast<std::uint64_t>(scaled);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (fraction > kHalf || (fraction == kHalf && (integer & 1) != 0)) ++integer;
    if (integer >= (std::uint64_t{1} << 31)) RunError(207);
    const auto value = static_cast<long>(integer);
    return Wrap16(f.negative ? -value : value);
}

std::int16_t Div16(std::int16_t a, std::int16_t b) {
    if (b == 0) RunError(200);
    return Wrap16(static_cast<long>(a) / b);
}

}  // namespace numbers
