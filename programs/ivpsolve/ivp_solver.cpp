// The integrators. Every slope, predictor, increment and node value is a Real,
// so it is rounded when stored, and every argument handed to f is rounded to
// Real before the call; the expressions between are evaluated in extended
// precision in the order written here.
#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

Real EulerStep(SlopeFunction& f, Real x, Real y, Real h) {
    return y + h * f(x, y);
}

// Heun's predictor-corrector: the slopes at both ends of the step are added,
// the sum times h, halved, plus y.
Real ModifiedEulerStep(SlopeFunction& f, Real x, Real y, Real h) {
    const Real p = y + h * f(x, y);
    const Real slopeAtX = f(x, y);
    const Real slopeAtNext = f(x + h, p);
    return y + (h * (slopeAtX + slopeAtNext)) / 2;
}

Real RungeKuttaStep(SlopeFunction& f, Real x, Real y, Real h) {
    const Real k1 = h * f(x, y);
    const Real k2 = h * f(x + h / 2, y + k1 / 2);
    const Real k3 = h * f(x + h / 2, y + k2 / 2);
    const Real k4 = h * f(x + h, y + k3);
    const Real d = (((k1 + k2 * 2) + k3 * 2) + k4) / 6;
    return y + d;
}

namespace {

// The nodes from a by repeated addition of h up to the first one beyond b:
// false when that takes more than kMaxSteps steps.
bool StepsFit(Real a, Real b, Real h) {
    Real x = a;
    for (int i = 0; x <= b; ++i) {
        if (i == kMaxSteps) return false;
        x = x + h;
    }
    return true;
}

}  // namespace

IvpStatus IntegrateIvp(Real a, Real b, Real h, Real y0, SlopeFunction& f, IvpSolution& solution) {
    solution.a = a;
    solution.b = b;
    solution.h = h;
    solution.stepCount = 0;
    solution.euler[0] = solution.modifiedEuler[0] = solution.rungeKutta[0] = y0;
    if (a <= b && h <= 0) return IvpStatus::stepNotPositive;
    if (!StepsFit(a, b, h)) return IvpStatus::tooManySteps;
    Real x = a;
    int i = 0;
    while (x <= b) {
        solution.euler[i + 1] = EulerStep(f, x, solution.euler[i], h);
        solution.modifiedEuler[i + 1] = ModifiedEulerStep(f, x, solution.modifiedEuler[i], h);
        solution.rungeKutta[i + 1] = RungeKuttaStep(f, x, solution.rungeKutta[i], h);
        x = x + h;
        i = i + 1;
    }
    solution.stepCount = static_cast<std::int16_t>(i);
    return IvpStatus::solved;
}

}  // namespace ivpsolve
