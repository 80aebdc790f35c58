// Real: the 40-bit floating value every quantity is stored in, and the
// conversions to pixel coordinates and 16-bit integers the programs use.
// Conventions: a Real always holds a value exactly representable with 40
// significant bits; it converts implicitly to Extended, so expressions are
// evaluated in extended precision and rounded once where the result is stored
// or passed as a Real. Rounding to Real: an exact half goes away from zero; a
// magnitude below 2^-128 becomes +0; 2^127 or more is run-time error 205
// (inside a FaultTrap, noted there, and stored as +0).
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "numbers/extended.h"

namespace numbers {

// The limit of the Real range as the messages state it: 2^127, about
// 1.70141E38, rounded down to two digits.
inline constexpr std::string_view kRealLimitText = "1.7E38";

// Rounds an extended value to the 40-bit format (see above).
Extended RoundToReal(Extended x);
// Whether x rounds to a value inside the Real range.
bool FitsReal(Extended x);

class Real {
public:
    Real() = default;
    Real(Extended x) : value_(RoundToReal(x)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Real(T n) : Real(Extended(n)) {}
    operator Extended() const { return value_; }

private:
    Extended value_;
};

// y - a^2 for a Real a, its square taken exactly: a is split into halves of
// 20 significant bits, whose products are exact, and
// ((y - high^2) - 2 high low) - low^2 is exact whenever y is a Real near a^2
// (within a factor of 2), otherwise within a few units of its last place
// however y and a^2 cancel.
Extended SubtractSquare(Extended y, Real a);

// A pixel coordinate from an extended value: nearest integer, an exact half to
// the even neighbour; a magnitude of 2^31 or more is run-time error 207; the
// low 16 bits are the signed coordinate.
std::int16_t PixelRound(Extended v);

// 16-bit wrapping arithmetic for pixel and integer values.
constexpr std::int16_t Wrap16(long v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(v) & 0xFFFFu));
}

// Integer division truncating toward zero; a zero divisor is error 200.
std::int16_t Div16(std::int16_t a, std::int16_t b);

}  // namespace numbers
