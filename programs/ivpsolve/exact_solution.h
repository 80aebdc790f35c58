// The exact solution of the built-in problem y' = x (y + 2) - x^3,
// y(a) = y0: y(x) = x^2 + (y0 - a^2) e^((x^2 - a^2) / 2).
#pragma once

#include <optional>

#include "numbers/real.h"

namespace ivpsolve {

using numbers::Real;

// y(x), evaluated in extended precision and rounded to Real once; none when
// it lies beyond the Real range (or a step of it beyond the extended one).
// y0 - a^2 is taken exactly wherever y0 and a^2 are close
// (numbers::SubtractSquare), and x^2 - a^2 as (x - a)(x + a), so that the
// result is within 2^-38 times |x^2| + |(y0 - a^2) e^(...)|.
std::optional<Real> ExactSolution(Real a, Real y0, Real x);

}  // namespace ivpsolve
