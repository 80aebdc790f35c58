// The closed form of the built-in problem in the number model.
#include "ivpsolve/exact_solution.h"

#include "numbers/elementary/elementary.h"
#include "numbers/fault_trap.h"

namespace ivpsolve {

using numbers::Extended;

std::optional<Real> ExactSolution(Real a, Real y0, Real x) {
    numbers::FaultTrap trap;
    const Extended c = numbers::SubtractSquare(y0, a);
    const Extended square = x * x;
    // c = 0: y = x^2 whatever e^(...) would be.
    const Extended y = c.IsZero() ? square : square + c * numbers::Exp(((x - a) * (x + a)) / 2);
    const Real stored = y;
    if (trap.Sprung()) return std::nullopt;
    return stored;
}

}  // namespace ivpsolve
