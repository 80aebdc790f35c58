// The C library's long double routines (decimal text, logarithm, exponential,
// cosine) at the edge of the software number model: values cross by their
// fields, so the x87 format is needed here and nowhere else.
#pragma once

#include <cstring>

#include "extended.h"

namespace screen {

inline long double ToLongDouble(Extended x) {
    const ExtendedFields f = x.Fields();
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &f.significand, 8);
    const unsigned top = f.exponent | (f.negative ? 0x8000u : 0u);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The value, or an overflow for an infinity (a NaN is an invalid operation).
inline ExtendedResult FromLongDouble(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedFields f;
    std::memcpy(&f.significand, bytes, 8);
    const unsigned top = bytes[8] | bytes[9] << 8;
    f.negative = (top & 0x8000u) != 0;
    f.exponent = static_cast<std::uint16_t>(top & 0x7FFFu);
    if (f.exponent > kExtendedMaxExponent) {
        const bool infinity = f.significand << 1 == 0;
        return {Extended{}, infinity ? ArithmeticFault::overflow : ArithmeticFault::invalidOperation};
    }
    return {Extended::FromFields(f), ArithmeticFault::none};
}

}  // namespace screen
