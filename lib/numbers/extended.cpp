// The software arithmetic of Extended: each operation works on unpacked
// operands (sign, unbounded exponent, significand with the integer bit set)
// and hands its exact result, as a 64-bit significand and the bits below it,
// to RoundPack, the one place where results are rounded and checked.
#include "numbers/extended.h"

#include <limits>
#include <utility>

#include "base/run_error.h"
#include "numbers/round_pack.h"
#include "numbers/uint128.h"

namespace numbers {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// A nonzero value as significand * 2^(exponent - bias - 63) with bit 63 of
// the significand set; a subnormal's exponent goes below 1.
struct Unpacked {
    bool negative;
    std::int32_t exponent;
    std::uint64_t significand;
};

Unpacked Unpack(ExtendedFields x) {
    Unpacked u{x.negative, x.exponent == 0 ? 1 : x.exponent, x.significand};
    if ((u.significand & kIntegerBit) != 0) return u;  // normal: nothing to shift
    const int shift = std::countl_zero(u.significand);
    u.significand <<= shift;
    u.exponent -= shift;
    return u;
}

ExtendedResult Zero(bool negative) {
    return {Extended::FromFields(ExtendedFields{negative, 0, 0}), ArithmeticFault::none};
}

// The significand of the smaller operand aligned with the larger one's, with
// 63 bits below the significand: a shift of up to 63 places keeps every bit,
// so only a wider one needs the jam.
U128 Aligned(std::uint64_t significand, std::int32_t placesBelow) {
    if (placesBelow <= 63) return U128{significand} << (63 - placesBelow);
    return ShiftRightJam(U128{significand} << 63, placesBelow);
}

// The operation's exact result handed to the one rounding, as an Extended.
ExtendedResult RoundPackExtended(bool negative, std::int32_t exponent, std::uint64_t significand, std::uint64_t extra) {
    const FieldsResult rounded = RoundPack(negative, exponent, significand, extra);
    return {Extended::FromFields(rounded.value), rounded.fault};
}

// The exact sum of two aligned magnitudes, with 63 bits below the
// significand and bit 127 free for the carry.
ExtendedResult AddMagnitudes(Unpacked a, Unpacked b, bool negative) {
    if (a.exponent < b.exponent) std::swap(a, b);
    const U128 A = U128{a.significand} << 63;
    const U128 B = Aligned(b.significand, a.exponent - b.exponent);
    U128 sum = A + B;
    std::int32_t exponent = a.exponent;
    if ((sum >> 127) != 0) {
        sum = ShiftRightJam(sum, 1);
        ++exponent;
    }
    return RoundPackExtended(negative, exponent, static_cast<std::uint64_t>(sum >> 63),
                             static_cast<std::uint64_t>(sum << 1));
}

// |a| - |b| with the sign of a, or the sign flipped when |b| is larger; equal
// magnitudes give +0.
ExtendedResult SubtractMagnitudes(Unpacked a, Unpacked b, bool negative) {
    if (a.exponent == b.exponent && a.significand == b.significand) return Zero(false);
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        std::swap(a, b);
        negative = !negative;
    }
    const U128 A = U128{a.significand} << 63;
    const U128 B = Aligned(b.significand, a.exponent - b.exponent);
    U128 difference = A - B;
    // Back to the leading bit at 126.
    const int shift = LeadingZeros(difference) - 1;
    difference <<= shift;
    return RoundPackExtended(negative, a.exponent - shift, static_cast<std::uint64_t>(difference >> 63),
                             static_cast<std::uint64_t>(difference << 1));
}

ExtendedResult AddSigned(ExtendedFields x, ExtendedFields y) {
    const bool xZero = x.significand == 0;
    const bool yZero = y.significand == 0;
    if (xZero && yZero) return Zero(x.negative && y.negative);
    if (xZero) return {Extended::FromFields(y), ArithmeticFault::none};
    if (yZero) return {Extended::FromFields(x), ArithmeticFault::none};
    if (x.negative == y.negative) return AddMagnitudes(Unpack(x), Unpack(y), x.negative);
    return SubtractMagnitudes(Unpack(x), Unpack(y), x.negative);
}

}  // namespace

ExtendedResult Add(Extended a, Extended b) { return AddSigned(a.Fields(), b.Fields()); }

ExtendedResult Subtract(Extended a, Extended b) { return AddSigned(a.Fields(), (-b).Fields()); }

ExtendedResult Multiply(Extended a, Extended b) {
    const ExtendedFields x = a.Fields();
    const ExtendedFields y = b.Fields();
    const bool negative = x.negative != y.negative;
    if (x.significand == 0 || y.significand == 0) return Zero(negative);
    const Unpacked p = Unpack(x);
    const Unpacked q = Unpack(y);
    U128 product = U128{p.significand} * q.significand;  // [2^126, 2^128)
    std::int32_t exponent = p.exponent + q.exponent - kExtendedBias + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return RoundPackExtended(negative, exponent, static_cast<std::uint64_t>(product >> 64),
                             static_cast<std::uint64_t>(product));
}

ExtendedResult Divide(Extended a, Extended b) {
    const ExtendedFields x = a.Fields();
    const ExtendedFields y = b.Fields();
    const bool negative = x.negative != y.negative;
    if (y.significand == 0) {
        return {Extended{}, x.significand == 0 ? ArithmeticFault::invalidOperation : ArithmeticFault::divisionByZero};
    }
    if (x.significand == 0) return Zero(negative);
    const Unpacked n = Unpack(x);
    const Unpacked d = Unpack(y);
    // A quotient of 65 bits, [2^64, 2^65), and its remainder.
    const U128 dividend = U128{n.significand} << 64;
    U128 quotient = dividend / d.significand;
    std::uint64_t remainder = static_cast<std::uint64_t>(dividend % d.significand);
    std::int32_t exponent = n.exponent - d.exponent + kExtendedBias;
    if ((quotient >> 64) == 0) {  // the dividend's significand was the smaller
        U128 twice = U128{remainder} << 1;
        const bool bit = twice >= d.significand;
        if (bit) twice -= d.significand;
        quotient = quotient << 1 | (bit ? 1 : 0);
        remainder = static_cast<std::uint64_t>(twice);
        --exponent;
    }
    const std::uint64_t extra = (static_cast<std::uint64_t>(quotient) & 1) << 63 | (remainder != 0 ? 1 : 0);
    return RoundPackExtended(negative, exponent, static_cast<std::uint64_t>(quotient >> 1), extra);
}

Extended RaiseFault(ArithmeticFault fault) {
    // The location is where the faulting operation was called.
    const void* where = __builtin_return_address(0);
    if (FaultTrap::Catch(fault)) return Extended();
    switch (fault) {
        case ArithmeticFault::divisionByZero: base::RunErrorAt(200, where);
        case ArithmeticFault::overflow: base::RunErrorAt(205, where);
        default: base::RunErrorAt(207, where);
    }
}

Extended Truncate(Extended x) {
    ExtendedFields fields = x.Fields();
    const int unbiased = fields.exponent - kExtendedBias;
    if (unbiased >= 63) return x;
    if (unbiased < 0) return Extended::FromFields(ExtendedFields{fields.negative, 0, 0});
    fields.significand &= ~((std::uint64_t{1} << (63 - unbiased)) - 1);
    return Extended::FromFields(fields);
}

Extended RoundToIntegral(Extended x) {
    ExtendedFields fields = x.Fields();
    const int unbiased = fields.exponent - kExtendedBias;
    if (fields.significand == 0 || unbiased >= 63) return x;
    // Below one half (subnormals included): zero. From one half to below one:
    // one, except the half itself, whose even neighbour is zero.
    if (unbiased < -1) return Extended::FromFields(ExtendedFields{fields.negative, 0, 0});
    if (unbiased == -1) {
        if (fields.significand == kIntegerBit) return Extended::FromFields(ExtendedFields{fields.negative, 0, 0});
        return Extended::FromFields(ExtendedFields{fields.negative, kExtendedBias, kIntegerBit});
    }
    const int fractionBits = 63 - unbiased;  // 1 to 63
    const std::uint64_t unit = std::uint64_t{1} << fractionBits;
    const std::uint64_t fraction = fields.significand & (unit - 1);
    const std::uint64_t half = unit >> 1;
    std::uint64_t integral = fields.significand - fraction;
    const bool odd = (integral & unit) != 0;
    if (fraction > half || (fraction == half && odd)) {
        integral += unit;
        if (integral == 0) {  // carried out of the top bit: the next power of two
            integral = kIntegerBit;
            ++fields.exponent;
        }
    }
    fields.significand = integral;
    return Extended::FromFields(fields);
}

std::int64_t IntegerOf(Extended x) {
    const ExtendedFields fields = x.Fields();
    const int unbiased = fields.exponent - kExtendedBias;
    if (fields.significand == 0 || unbiased < 0) return 0;  // below one in magnitude
    if (unbiased >= 63) {
        return fields.negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    const auto magnitude = static_cast<std::int64_t>(fields.significand >> (63 - unbiased));
    return fields.negative ? -magnitude : magnitude;
}

}  // namespace numbers
