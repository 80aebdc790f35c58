// The three fixed-step integrators of y' = f(x, y), y(a) = y0 run in lock-step
// on the same nodes: Euler, modified Euler (predictor-corrector) and the
// classical fourth-order Runge-Kutta method.
#pragma once

#include <array>
#include <cstdint>

#include "numbers/real.h"

namespace ivpsolve {

using screen::Real;

// The solution arrays hold at most kMaxSteps steps, nodes 0..kMaxSteps.
constexpr int kMaxSteps = 50;

using NodeValues = std::array<Real, kMaxSteps + 1>;

// A right-hand side f(x, y); the integrators know it only by reference.
using SlopeFunction = Real(Real x, Real y);

// One run: the inputs and the three methods' values at nodes 0..stepCount.
// Node 0 is x = a, node j + 1 is node j plus h rounded to Real; the abscissae
// are not stored, every consumer rebuilds them by the same additions.
struct IvpSolution {
    Real a, b, h;
    std::int16_t stepCount = 0;
    NodeValues euler{};
    NodeValues modifiedEuler{};
    NodeValues rungeKutta{};
};

enum class IvpStatus {
    solved,
    stepNotPositive,  // h <= 0 with a <= b: x would never pass b
    tooManySteps,     // the nodes up to b need more than kMaxSteps steps
};

// Integrates from x = a while x <= b, one step of each method per node, and
// fills the solution. With a > b no step is taken (stepCount 0). The steps
// are counted before any is taken: a refused run has only the initial values.
IvpStatus IntegrateIvp(Real a, Real b, Real h, Real y0, SlopeFunction& f, IvpSolution& solution);

// One step of each method from (x, y) with step h: the value at x + h.
Real EulerStep(SlopeFunction& f, Real x, Real y, Real h);
Real ModifiedEulerStep(SlopeFunction& f, Real x, Real y, Real h);
Real RungeKuttaStep(SlopeFunction& f, Real x, Real y, Real h);

}  // namespace ivpsolve
