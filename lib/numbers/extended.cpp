// The software arithmetic of Extended: each operation works on unpacked
// operands (sign, unbounded exponent, significand with the integer bit set)
// and hands its exact result, as a 64-bit significand and the bits below it,
// to RoundPack, the one place where results are rounded and checked.
#include "numbers/extended.h"

#include <utility>

#include "base/run_error.h"

namespace screen {
namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // half a unit, in the bits below
constexpr int kInfinityExponent = kExtendedMaxExponent + 1;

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

// value shifted right by count, with every bit shifted out folded into bit 0
// (so that a nonzero remainder is never lost to the rounding).
Wide ShiftRightJam(Wide value, std::int32_t count) {
    if (count <= 0) return value;
    if (count >= 128) return value != 0 ? 1 : 0;
    const bool lost = (value << (128 - count)) != 0;
    return (value >> count) | (lost ? 1 : 0);
}

// The significand of the smaller operand aligned with the larger one's, with
// 63 bits below the significand: a shift of up to 63 places keeps every bit,
// so only a wider one needs the jam.
Wide Aligned(std::uint64_t significand, std::int32_t placesBelow) {
    if (placesBelow <= 63) return Wide{significand} << (63 - placesBelow);
    return ShiftRightJam(Wide{significand} << 63, placesBelow);
}

int LeadingZeros(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// The value (significand + extra / 2^64) * 2^(exponent - bias - 63), with the
// significand normalised or the exponent at most 0, rounded to 64 bits:
// nearest, ties to even; below the smallest normal the significand is
// shifted down first (gradual underflow), so a subnormal is rounded once. A
// rounded value beyond the largest finite one is an overflow.
ExtendedResult RoundPack(bool negative, std::int32_t exponent, std::uint64_t significand,
                         std::uint64_t extra) {
    if (exponent < 1) {
        const Wide shifted = ShiftRightJam(Wide{significand} << 64 | extra, 1 - exponent);
        significand = static_cast<std::uint64_t>(shifted >> 64);
        extra = static_cast<std::uint64_t>(shifted);
        exponent = 0;
    }
    if (extra > kHalf || (extra == kHalf && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {  // carried out of the significand
            significand = kIntegerBit;
            ++exponent;
        } else if (exponent == 0 && (significand & kIntegerBit) != 0) {
            exponent = 1;  // a subnormal rounded up to the smallest normal
        }
    }
    if (exponent >= kInfinityExponent) return {Extended{}, ArithmeticFault::overflow};
    return {Extended::FromFields(ExtendedFields{negative, static_cast<std::uint16_t>(exponent), significand}),
            ArithmeticFault::none};
}

// The exact sum of two aligned magnitudes, with 63 bits below the
// significand and bit 127 free for the carry.
ExtendedResult AddMagnitudes(Unpacked a, Unpacked b, bool negative) {
    if (a.exponent < b.exponent) std::swap(a, b);
    const Wide A = Wide{a.significand} << 63;
    const Wide B = Aligned(b.significand, a.exponent - b.exponent);
    Wide sum = A + B;
    std::int32_t exponent = a.exponent;
    if ((sum >> 127) != 0) {
        sum = ShiftRightJam(sum, 1);
        ++exponent;
    }
    return RoundPack(negative, exponent, static_cast<std::uint64_t>(sum >> 63), static_cast<std::uint64_t>(sum << 1));
}

// |a| - |b| with the sign of a, or the sign flipped when |b| is larger; equal
// magnitudes give +0.
ExtendedResult SubtractMagnitudes(Unpacked a, Unpacked b, bool negative) {
    if (a.exponent == b.exponent && a.significand == b.significand) return Zero(false);
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        std::swap(a, b);
        negative = !negative;
    }
    const Wide A = Wide{a.significand} << 63;
    const Wide B = Aligned(b.significand, a.exponent - b.exponent);
    Wide difference = A - B;
    // Back to the leading bit at 126.
    const int shift = LeadingZeros(difference) - 1;
    difference <<= shift;
    return RoundPack(negative, a.exponent - shift, static_cast<std::uint64_t>(difference >> 63),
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
    Wide product = Wide{p.significand} * q.significand;  // [2^126, 2^128)
    std::int32_t exponent = p.exponent + q.exponent - kExtendedBias + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return RoundPack(negative, exponent, static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product));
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
    const Wide dividend = Wide{n.significand} << 64;
    Wide quotient = dividend / d.significand;
    std::uint64_t remainder = static_cast<std::uint64_t>(dividend % d.significand);
    std::int32_t exponent = n.exponent - d.exponent + kExtendedBias;
    if ((quotient >> 64) == 0) {  // the dividend's significand was the smaller
        Wide twice = Wide{remainder} << 1;
        const bool bit = twice >= d.significand;
        if (bit) twice -= d.significand;
        quotient = quotient << 1 | (bit ? 1 : 0);
        remainder = static_cast<std::uint64_t>(twice);
        --exponent;
    }
    const std::uint64_t extra = (static_cast<std::uint64_t>(quotient) & 1) << 63 | (remainder != 0 ? 1 : 0);
    return RoundPack(negative, exponent, static_cast<std::uint64_t>(quotient >> 1), extra);
}

void RaiseFault(ArithmeticFault fault) {
    // The location is where the faulting operation was called.
    const void* where = __builtin_return_address(0);
    switch (fault) {
        case ArithmeticFault::divisionByZero:
            RunErrorAt(200, where);
        case ArithmeticFault::overflow:
            RunErrorAt(205, where);
        default:
            RunErrorAt(207, where);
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
        if (fields.significand == kHalf) return Extended::FromFields(ExtendedFields{fields.negative, 0, 0});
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
    if (fields.significand == 0) return 0;
    const int unbiased = fields.exponent - kExtendedBias;
    const auto magnitude = static_cast<std::int64_t>(fields.significand >> (63 - unbiased));
    return fields.negative ? -magnitude : magnitude;
}

}  // namespace screen
