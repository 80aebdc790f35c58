// The digits of the shortest decimal that reads back as a Real, found by
// integer arithmetic on the exact interval of decimals the number reader
// turns into that Real: the fast path behind ShortestDecimal.
#pragma once

#include <string>

#include "numbers/real.h"

namespace console {

// d1.d2d3... x 10^exponent, with its sign.
struct SignedDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Of the decimals that the reader turns back into x, those with the fewest
// significant digits, and of these the nearest to x (of two as near, the one
// whose last digit is even). Its digits have no trailing zeros; zero is "0".
SignedDecimal ShortestDigits(numbers::Real x);

}  // namespace console
