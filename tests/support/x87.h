// The hardware's own extended arithmetic, the reference the software number
// model is checked against on x86-64: long double is the x87 format there,
// and a fault is read from the exception flags an operation raises.
#pragma once

#include <cfenv>
#include <cstring>

#include "numbers/extended.h"

namespace x87 {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64, "long double must be the x87 format");

inline long double ToHardware(numbers::Extended x) {
    const numbers::ExtendedFields f = x.Fields();
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &f.significand, 8);
    const unsigned top = f.exponent | (f.negative ? 0x8000u : 0u);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline numbers::Extended FromHardware(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    numbers::ExtendedFields f;
    std::memcpy(&f.significand, bytes, 8);
    const unsigned top = bytes[8] | bytes[9] << 8;
    f.negative = (top & 0x8000u) != 0;
    f.exponent = static_cast<std::uint16_t>(top & 0x7FFFu);
    return numbers::Extended::FromFields(f);
}

// The fault the flags raised since the last Clear() name, the first of
// invalid operation, division by zero and overflow.
inline void Clear() { std::feclearexcept(FE_ALL_EXCEPT); }
inline numbers::ArithmeticFault RaisedFault() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised & FE_INVALID) return numbers::ArithmeticFault::invalidOperation;
    if (raised & FE_DIVBYZERO) return numbers::ArithmeticFault::divisionByZero;
    if (raised & FE_OVERFLOW) return numbers::ArithmeticFault::overflow;
    return numbers::ArithmeticFault::none;
}

}  // namespace x87
