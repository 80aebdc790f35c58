// Exact conversions between decimal text and the extended format, by integer
// arithmetic alone, so every platform gets the same bits.
// Conventions: values travel as ExtendedFields; rounding is to nearest, ties to
// even, decided on the exact value however many digits or however large an
// exponent the text has.
#pragma once

#include <string>
#include <string_view>

#include "numbers/extended_fields.h"

namespace numbers {

// The digits of the token grammar below, whatever the locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value read, or fault overflow (see ParseDecimal).
using DecimalValue = FieldsResult;

// A token the reader's grammar has matched: optional sign, digits with an
// optional point (either side may be empty, not both), optional exponent (E or
// e, optional sign, at least one digit). Correctly rounded to the extended
// format: a value beyond the largest finite extended is fault overflow (value
// then holds the largest finite magnitude with the token's sign); tiny values
// become subnormals or zero with the token's sign. Exponents too large for any
// integer type saturate, which decides nothing differently.
DecimalValue ParseDecimal(std::string_view token);

struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The first `count` (1..40) significant decimal digits of the exact binary
// value, rounded to nearest, ties to even, and the decimal exponent of the
// first digit: value ~ d1.d2d3... x 10^exponent. Zero gives `count` zeros and
// exponent 0. The sign is ignored.
DecimalDigits SignificantDigits(ExtendedFields magnitude, int count);

}  // namespace numbers
