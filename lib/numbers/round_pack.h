// RoundPack: the one place where a value is rounded to the extended format.
// The arithmetic of Extended, the decimal conversion and the elementary
// functions each work out their result exactly (or with a sticky bit) and
// hand it here as a 64-bit significand and the 64 bits below it.
// Conventions: to nearest, ties to even, with gradual underflow: a value
// below the smallest normal is shifted down to the subnormal position first,
// so it is rounded once. A rounded value beyond the largest finite one is an
// overflow (then value is +0 and means nothing). A result that rounds to zero
// keeps its sign.
#pragma once

#include <cstdint>

#include "numbers/extended_fields.h"
#include "numbers/uint128.h"

namespace numbers {

// The value (significand + extra / 2^64) * 2^(exponent - bias - 63), with bit
// 63 of the significand set; an exponent below 1 places it below the normal
// range. Any nonzero bits below extra must be folded into its bit 0.
inline FieldsResult RoundPack(bool negative, std::int32_t exponent, std::uint64_t significand, std::uint64_t extra) {
    constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // half a unit, in the bits below
    if (exponent < 1) {
        const U128 shifted = ShiftRightJam(U128{significand} << 64 | extra, 1 - exponent);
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
    if (exponent > kExtendedMaxExponent) return {{}, ArithmeticFault::overflow};
    return {{negative, static_cast<std::uint16_t>(exponent), significand}};
}

}  // namespace numbers
