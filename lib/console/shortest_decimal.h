// The text a table file gives a Real: the decimal with the fewest significant
// digits that the programs' own number reader turns back into the same Real,
// and of those the nearest to it, so a file read back by the programs (or
// copied into another table) gives the very values that were computed.
// Conventions: whole values without a point ("1", "0", "-3"); a point only
// where a fraction is; an exponent only when the plain form would pass 20
// characters, written as "1.7E38", "2.9387E-39" or "-1.8E19": no plus sign,
// no leading zeros in the exponent, no trailing zeros in the mantissa.
#pragma once

#include <string>

#include "numbers/real.h"

namespace console {

// Found by integer arithmetic on the exact interval of decimals that read
// back as x (shortest_digits.h).
std::string ShortestDecimal(numbers::Real x);

// The same text by a plain search, the reference ShortestDecimal is tested
// against: digit counts tried by bisection, each judged by the number reader
// itself on the decimals of that many digits around x (some twenty times
// slower).
std::string ShortestDecimalByReader(numbers::Real x);

}  // namespace console
