// Fixed-point text of a number, the only way a program turns a number into
// text: 18 significant digits, rounded half away from zero at the D-th
// decimal, padded on the left to width W, never cut.
#pragma once

#include <string>

#include "numbers/extended.h"

namespace numbers {

// x as fixed text with D decimals in at least W characters; from magnitude
// 1E36 on the scientific form " d.dddddddddddddddddE+dddd".
std::string FormatFixed(Extended x, int W, int D);

}  // namespace numbers
