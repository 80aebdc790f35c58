// The built-in right-hand side f(x, y) of the equation y' = f(x, y) that
// ivpsolve integrates.
#pragma once

#include "numbers/real.h"

namespace ivpsolve {

using numbers::Real;

// x (y + 2) - x x x, evaluated in extended precision as t = y + 2, p = x t,
// q = (x x) x, p - q, and rounded once on return. y = x^2 solves the equation
// through (0, 0).
Real RightHandSide(Real x, Real y);

}  // namespace ivpsolve
