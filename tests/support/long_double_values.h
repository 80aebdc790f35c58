// The tests' long double values and the number model's Extended, converted
// both ways by arithmetic, so that the same tests run wherever long double
// holds every extended value (the x87 format itself on x86-64, binary128 on
// arm64). A long double with more precision is rounded to 64 bits, to
// nearest with ties to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>

#include "numbers/extended.h"
#include "numbers/real.h"

static_assert(__LDBL_MANT_DIG__ >= 64 && __LDBL_MAX_EXP__ >= 16384, "long double must hold every extended value");

inline long double Ld(numbers::Extended x) {
    const numbers::ExtendedFields f = x.Fields();
    const int exponent = (f.exponent == 0 ? 1 : f.exponent) - numbers::kExtendedBias - 63;
    const long double magnitude = std::ldexp(static_cast<long double>(f.significand), exponent);
    return f.negative ? -magnitude : magnitude;
}

inline numbers::Extended Ext(long double value) {
    numbers::ExtendedFields f;
    f.negative = std::signbit(value);
    const long double magnitude = std::fabs(value);
    if (magnitude == 0) return numbers::Extended::FromFields(f);
    int exponent = 0;
    std::frexp(magnitude, &exponent);  // magnitude in [2^(exponent-1), 2^exponent)
    int biased = exponent - 1 + numbers::kExtendedBias;
    if (biased < 1) biased = 0;  // a subnormal: the scale of the smallest normal
    const int scale = (biased == 0 ? 1 : biased) - numbers::kExtendedBias - 63;
    const long double significand = std::nearbyint(std::ldexp(magnitude, -scale));
    if (significand >= 0x1p64L) {  // rounded up into the next binade
        f.significand = std::uint64_t{1} << 63;
        f.exponent = static_cast<std::uint16_t>(biased + 1);
    } else {
        f.significand = static_cast<std::uint64_t>(significand);
        const bool normal = (f.significand >> 63) != 0;
        f.exponent = static_cast<std::uint16_t>(biased == 0 && normal ? 1 : biased);
    }
    return numbers::Extended::FromFields(f);
}

namespace numbers {
inline void PrintTo(const Extended& x, std::ostream* os) { *os << Ld(x); }
inline void PrintTo(const Real& x, std::ostream* os) { *os << Ld(x); }
}  // namespace numbers
