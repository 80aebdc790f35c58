// Extended: the value every expression is evaluated in, with the x87 extended
// format's range and precision (sign, 15-bit exponent, 64-bit significand),
// computed in software so that every platform gives the same bits.
// Conventions: each result of +, -, *, / is the exact result rounded to
// nearest, ties to even, with gradual underflow (subnormals); signed zeros as
// the x87 gives them (x - x and -0 + +0 are +0). There are no infinities or
// NaNs: 0/0 is run-time error 207, another division by zero 200, a result
// beyond the largest finite value 205, raised by the operation itself (inside
// a FaultTrap, noted there instead, the result +0). The checked forms (Add,
// Subtract, ...) report the fault instead of raising it.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "numbers/extended_fields.h"
#include "numbers/fault_trap.h"

namespace numbers {

class Extended {
public:
    constexpr Extended() = default;  // +0
    // Every integer of up to 64 bits is exact.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Extended(T n) : fields_(FieldsOfInteger(n)) {}

    static constexpr Extended FromFields(ExtendedFields fields) {
        Extended x;
        x.fields_ = fields;
        return x;
    }
    constexpr ExtendedFields Fields() const { return fields_; }
    constexpr bool IsZero() const { return fields_.significand == 0; }
    // The sign bit (set for -0 too).
    constexpr bool SignBit() const { return fields_.negative; }

private:
    template <typename T>
    static constexpr ExtendedFields FieldsOfInteger(T n) {
        const bool negative = std::is_signed_v<T> && n < 0;
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        if (magnitude == 0) return ExtendedFields{};
        const int shift = std::countl_zero(magnitude);
        return ExtendedFields{negative, static_cast<std::uint16_t>(kExtendedBias + 63 - shift), magnitude << shift};
    }

    ExtendedFields fields_;
};

struct ExtendedResult {
    Extended value;
    ArithmeticFault fault = ArithmeticFault::none;
};

ExtendedResult Add(Extended a, Extended b);
ExtendedResult Subtract(Extended a, Extended b);
ExtendedResult Multiply(Extended a, Extended b);
ExtendedResult Divide(Extended a, Extended b);

// Ends the program with the fault's run-time error (207, 200, 205); inside a
// FaultTrap, notes the fault there and gives +0.
Extended RaiseFault(ArithmeticFault fault);

inline Extended Checked(ExtendedResult result) {
    if (result.fault != ArithmeticFault::none) [[unlikely]]
        return RaiseFault(result.fault);
    return result.value;
}

inline Extended operator+(Extended a, Extended b) { return Checked(Add(a, b)); }
inline Extended operator-(Extended a, Extended b) { return Checked(Subtract(a, b)); }
inline Extended operator*(Extended a, Extended b) { return Checked(Multiply(a, b)); }
inline Extended operator/(Extended a, Extended b) { return Checked(Divide(a, b)); }

// The sign flipped, of a zero too.
constexpr Extended operator-(Extended a) {
    ExtendedFields fields = a.Fields();
    fields.negative = !fields.negative;
    return Extended::FromFields(fields);
}

constexpr Extended Abs(Extended a) {
    ExtendedFields fields = a.Fields();
    fields.negative = false;
    return Extended::FromFields(fields);
}

// Comparisons are exact; -0 equals +0.
constexpr bool operator==(Extended a, Extended b) {
    const ExtendedFields x = a.Fields();
    const ExtendedFields y = b.Fields();
    if (x.significand == 0 && y.significand == 0) return true;
    return x == y;
}

constexpr bool operator<(Extended a, Extended b) {
    const ExtendedFields x = a.Fields();
    const ExtendedFields y = b.Fields();
    if (x.significand == 0 && y.significand == 0) return false;
    if (x.negative != y.negative) return x.negative;
    // Equal signs: the encodings order the magnitudes.
    const bool smallerMagnitude = x.exponent != y.exponent ? x.exponent < y.exponent : x.significand < y.significand;
    const bool sameMagnitude = x.exponent == y.exponent && x.significand == y.significand;
    return x.negative ? !smallerMagnitude && !sameMagnitude : smallerMagnitude;
}

constexpr bool operator>(Extended a, Extended b) { return b < a; }
constexpr bool operator<=(Extended a, Extended b) { return !(b < a); }
constexpr bool operator>=(Extended a, Extended b) { return !(a < b); }

// Rounded toward zero to an integral value (exact, never a fault).
Extended Truncate(Extended x);
// Rounded to the nearest integral value, an exact half to the even one (never
// a fault; the sign of a value that rounds to zero is kept).
Extended RoundToIntegral(Extended x);
// x rounded toward zero to an integer (the integer of an integral value);
// a magnitude of 2^63 or more gives the end of the int64 range on its side.
std::int64_t IntegerOf(Extended x);

}  // namespace numbers
