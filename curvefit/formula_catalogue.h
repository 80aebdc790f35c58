// What the user sees of a formula kind: its Russian name, the printable form
// of the fitted formula, and its value at any x for drawing the curve.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fit_table.h"

namespace curvefit {

// The name of kind k is KindNames[k] (k = 1..7; entry 0 is empty).
extern const std::array<std::string_view, kindCount + 1> KindNames;

// The fitted formula of kind k with coefficients a and b, such as
// "y=2.000x+1.000": each coefficient fixed with width 5 and 3 decimals, a "+"
// before b when b is not negative (kinds 2 and 3 carry b as an exponent).
std::string FormulaText(Real a, Real b, int k);

// f_k(x; A[k], B[k]) with the run's coefficient arrays, stored as Real.
Real FormulaValue(Real x, int k, const Column& A, const Column& B);

}  // namespace curvefit
