// Real: the 40-bit floating value every quantity is stored in, and the
// extended-precision helpers the programs compute with.
// Conventions: a Real always holds a value exactly representable with 40
// significant bits; it converts implicitly to long double (the x87 80-bit
// format), so expressions are evaluated in extended precision and rounded once
// where the result is stored or passed as a Real. Rounding to Real: an exact
// half goes away from zero; a magnitude below 2^-128 becomes +0; 2^127 or more
// is run-time error 205.
#pragma once

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit x87 extended format");

namespace screen {

// Rounds an extended value to the 40-bit format (see above).
long double RoundToReal(long double x);
// Whether x is finite and rounds to a value inside the Real range.
bool FitsReal(long double x);

class Real {
public:
    Real() = default;
    Real(long double x) : value_(RoundToReal(x)) {}
    operator long double() const { return value_; }

private:
    long double value_ = 0.0L;
};

// Natural logarithm in extended precision; 0 or a negative argument is
// run-time error 207.
long double Ln(long double x);
long double Exp(long double x);
long double Cos(long double x);

// A pixel coordinate from an extended value: nearest integer, an exact half to
// the even neighbour; a magnitude of 2^31 or more is run-time error 207; the
// low 16 bits are the signed coordinate.
std::int16_t PixelRound(long double v);

// 16-bit wrapping arithmetic for pixel and integer values.
constexpr std::int16_t Wrap16(long v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(v) & 0xFFFFu));
}

// Integer division truncating toward zero; a zero divisor is error 200.
std::int16_t Div16(std::int16_t a, std::int16_t b);

}  // namespace screen
