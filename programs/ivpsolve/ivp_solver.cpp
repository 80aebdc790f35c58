// The integrators. Every slope, predictor, increment and node value is a Real,
// so it is rounded when stored, and every argument handed to f is rounded to
// Real before the call; the expressions between are evaluated in extended
// precision in the order written here.
#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

Real EulerStep(SlopeFunction& f, Real x, Real y, Real h) { return y + h * f(x, y); }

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

// 2^20: node j + 1 may lie past b by h / 2^20 at most, what the rounding of
// the repeated additions leaves (0.1 is stored a little above 0.1).
constexpr numbers::Extended kStepFraction = 1 << 20;

// Whether the next node, built by adding h, lies not past b.
bool WithinB(Real next, Real b, Real h) { return next - b <= h / kStepFraction; }

}  // namespace

NodeValues NodeAbscissae(const IvpSolution& solution) {
    NodeValues x{};
    x[0] = solution.a;
    for (int j = 1; j <= solution.stepCount; ++j) x[j] = x[j - 1] + solution.h;
    return x;
}

bool LastNodeShortOfB(const IvpSolution& solution) {
    const Real last = NodeAbscissae(solution)[solution.stepCount];
    return solution.b - last > solution.h / kStepFraction;
}

int StepCount(Real a, Real b, Real h, int maxSteps) {
    if (a > b) return 0;
    Real x = a;
    int steps = 0;
    for (;;) {
        const Real next = x + h;
        if (!WithinB(next, b, h)) return steps;
        if (steps == maxSteps) return -1;
        ++steps;
        x = next;
    }
}

void StartSolution(Real a, Real b, Real h, Real y0, IvpSolution& solution) {
    solution.a = a;
    solution.b = b;
    solution.h = h;
    solution.stepCount = 0;
    solution.euler[0] = solution.modifiedEuler[0] = solution.rungeKutta[0] = y0;
}

void IntegrateSteps(int steps, SlopeFunction& f, IvpSolution& solution) {
    const Real h = solution.h;
    Real x = solution.a;
    for (int i = 0; i < steps; ++i) {
        solution.euler[i + 1] = EulerStep(f, x, solution.euler[i], h);
        solution.modifiedEuler[i + 1] = ModifiedEulerStep(f, x, solution.modifiedEuler[i], h);
        solution.rungeKutta[i + 1] = RungeKuttaStep(f, x, solution.rungeKutta[i], h);
        x = x + h;
    }
    solution.stepCount = static_cast<std::int16_t>(steps);
}

IvpStatus CheckStep(Real a, Real b, Real h, int& steps, const StageNote& note, int maxSteps) {
    if (a <= b && h <= 0) return IvpStatus::stepNotPositive;
    if (note) note(IvpStage::counting);
    steps = StepCount(a, b, h, maxSteps);
    return steps < 0 ? IvpStatus::tooManySteps : IvpStatus::solved;
}

IvpStatus IntegrateIvp(Real a, Real b, Real h, Real y0, SlopeFunction& f, IvpSolution& solution, const StageNote& note,
                       int maxSteps) {
    StartSolution(a, b, h, y0, solution);
    int steps = 0;
    if (const IvpStatus status = CheckStep(a, b, h, steps, note, maxSteps); status != IvpStatus::solved) {
        return status;
    }
    if (note) note(IvpStage::integrating);
    IntegrateSteps(steps, f, solution);
    return IvpStatus::solved;
}

}  // namespace ivpsolve
