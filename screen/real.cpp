// Rounding to the 40-bit Real format and the extended-precision helpers.
#include "real.h"

#include <cmath>

#include "run_error.h"

namespace screen {
namespace {

constexpr int kRealBits = 40;
const long double kSmallestReal = std::ldexp(1.0L, -128);
const long double kRealLimit = std::ldexp(1.0L, 127);

// x rounded to 40 significant bits, an exact half away from zero. Exact: the
// scaled mantissa is below 2^40, so adding one half loses nothing.
long double RoundMantissa(long double x) {
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
    const long double scaled = std::ldexp(fraction, kRealBits);        // [2^39, 2^40)
    const long double kept = std::floor(scaled + 0.5L);
    const long double rounded = std::ldexp(kept, exponent - kRealBits);
    return std::signbit(x) ? -rounded : rounded;
}

}  // namespace

long double RoundToReal(long double x) {
    if (x == 0.0L) return 0.0L;
    const long double rounded = RoundMantissa(x);
    const long double magnitude = std::fabs(rounded);
    if (magnitude < kSmallestReal) return 0.0L;
    if (magnitude >= kRealLimit) RunError(205);
    return rounded;
}

bool FitsReal(long double x) {
    return std::isfinite(x) && std::fabs(RoundMantissa(x)) < kRealLimit;
}

long double Ln(long double x) {
    if (!(x > 0.0L)) RunError(207);
    return std::log(x);
}

long double Exp(long double x) { return std::exp(x); }

long double Cos(long double x) { return std::cos(x); }

std::int16_t PixelRound(long double v) {
    const long double rounded = std::nearbyint(v);  // the FPU's mode: halves to even
    if (!(std::fabs(rounded) < 2147483648.0L)) RunError(207);
    return Wrap16(static_cast<long>(rounded));
}

std::int16_t Div16(std::int16_t a, std::int16_t b) {
    if (b == 0) RunError(200);
    return Wrap16(static_cast<long>(a) / b);
}

}  // namespace screen
