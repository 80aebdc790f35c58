// The elementary functions of extended values: the natural logarithm, the
// exponential, the cosine, the sine and the square root, each correctly
// rounded to the 64-bit significand (nearest, ties to even, gradual
// underflow) for every finite argument, by integer arithmetic only, so that
// every platform gives the same bits.
// The functions of Extended raise their faults as the arithmetic does (run-time
// errors 207 and 205); the *Fields forms report them instead.
#pragma once

#include "numbers/extended.h"
#include "numbers/extended_fields.h"

namespace numbers {

// Natural logarithm; 0 or a negative argument is run-time error 207.
Extended Ln(Extended x);
// e^x; a result beyond the extended range is run-time error 205.
Extended Exp(Extended x);
Extended Cos(Extended x);
Extended Sin(Extended x);
// The square root; a negative argument is run-time error 207, Sqrt(-0) = -0.
Extended Sqrt(Extended x);

// The rounded result, or a fault (then value is +0 and means nothing).
using ElementaryResult = FieldsResult;

// ln x; x <= 0 (a zero of either sign too) is an invalid operation. ln 1 = +0.
ElementaryResult LnFields(ExtendedFields x);
// e^x; a result beyond the largest finite value is an overflow; a tiny one is
// subnormal or +0 without a fault. e^(+-0) = 1.
ElementaryResult ExpFields(ExtendedFields x);
// cos x with the argument reduced exactly however large |x| is. cos(+-0) = 1.
ElementaryResult CosFields(ExtendedFields x);
// sin x, reduced as cos x is; sin(+-0) = +-0, and a tiny x gives x itself.
ElementaryResult SinFields(ExtendedFields x);
// The square root; x < 0 is an invalid operation, sqrt(+-0) = +-0.
ElementaryResult SqrtFields(ExtendedFields x);

}  // namespace numbers
