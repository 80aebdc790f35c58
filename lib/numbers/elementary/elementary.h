// The natural logarithm, the exponential and the cosine of extended values,
// each correctly rounded to the 64-bit significand (nearest, ties to even,
// gradual underflow) for every finite argument, by integer arithmetic only, so
// that every platform gives the same bits.
#pragma once

#include "numbers/extended_fields.h"

namespace numbers {

// The rounded result, or a fault (then value is +0 and means nothing).
using ElementaryResult = FieldsResult;

// ln x; x <= 0 (a zero of either sign too) is an invalid operation. ln 1 = +0.
ElementaryResult LnFields(ExtendedFields x);
// e^x; a result beyond the largest finite value is an overflow; a tiny one is
// subnormal or +0 without a fault. e^(+-0) = 1.
ElementaryResult ExpFields(ExtendedFields x);
// cos x with the argument reduced exactly however large |x| is. cos(+-0) = 1.
ElementaryResult CosFields(ExtendedFields x);

}  // namespace numbers
