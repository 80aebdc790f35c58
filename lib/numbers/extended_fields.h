// An x87 extended-precision value by its fields, as the software number model
// and its conversions (decimal text, the elementary functions) exchange it.
// Conventions: sign, 15-bit biased exponent and 64-bit significand with an
// explicit integer bit (bit 63). Biased exponent 0 with the integer bit clear
// is zero or a subnormal: value = significand * 2^(1 - 16383 - 63). Otherwise
// (exponent 1..32766) the integer bit is set: value = significand *
// 2^(exponent - 16383 - 63). Infinities and NaNs never occur: an operation that
// would make one reports a fault instead.
#pragma once

#include <cstdint>

namespace numbers {

inline constexpr int kExtendedBias = 16383;
// The largest biased exponent of a finite value.
inline constexpr int kExtendedMaxExponent = 32766;

struct ExtendedFields {
    bool negative = false;
    std::uint16_t exponent = 0;     // biased by kExtendedBias
    std::uint64_t significand = 0;  // bit 63 is the integer bit

    bool operator==(const ExtendedFields&) const = default;
};

// The power of two the significand, read as an integer, is scaled by:
// value = significand * 2^ScaleOf(x).
constexpr int ScaleOf(ExtendedFields x) { return (x.exponent == 0 ? 1 : x.exponent) - kExtendedBias - 63; }

// What an arithmetic operation can fail with; the number model turns each
// into its run-time error (207, 200, 205).
enum class ArithmeticFault { none, invalidOperation, divisionByZero, overflow };

// A result by its fields, or the fault that stands in for it.
struct FieldsResult {
    ExtendedFields value;
    ArithmeticFault fault = ArithmeticFault::none;

    bool operator==(const FieldsResult&) const = default;
};

}  // namespace numbers
