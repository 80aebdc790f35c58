// What the user sees of a formula kind: its Russian name, the printable form
// of the fitted formula, and its value at any x for drawing the curve.
#pragma once

#include <string>
#include <string_view>

#include "curvefit/fit_table.h"

namespace curvefit {

// The name of kind k is KindNames[k] (k = 1..7).
extern const charts::OneBasedArray<std::string_view, kKindCount> KindNames;

// The fitted formula of kind k with coefficients a and b, such as
// "y=2.000x+1.000": each coefficient fixed with width 5 and 3 decimals, a "+"
// before b when b is not negative (kinds 2 and 3 carry b as an exponent).
std::string FormulaText(Real a, Real b, int k);

// f_k(x; A[k], B[k]) with the run's coefficient arrays, stored as Real.
Real FormulaValue(Real x, int k, const KindArray& A, const KindArray& B);

}  // namespace curvefit
