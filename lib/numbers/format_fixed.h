// Fixed-point text of a number, the way a program turns a number into text:
// 18 significant digits, rounded half away from zero at the D-th decimal,
// padded on the left to width W, never cut. And the short scientific form of
// an error's size.
#pragma once

#include <string>

#include "numbers/extended.h"

namespace numbers {

// x as fixed text with D decimals in at least W characters; from magnitude
// 1E36 on the scientific form " d.dddddddddddddddddE+dddd".
std::string FormatFixed(Extended x, int W, int D);

// x to `digits` (1..18) significant digits, rounded to nearest (ties to even)
// from its exact value, in the form "2.35E-01": a minus sign only for a
// negative value, the exponent signed and of at least two digits. 0 is
// "0.00E+00".
std::string FormatSignificant(Extended x, int digits);

}  // namespace numbers
