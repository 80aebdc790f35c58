// The three fixed-step integrators of y' = f(x, y), y(a) = y0 run in lock-step
// on the same nodes: Euler, modified Euler (predictor-corrector) and the
// classical fourth-order Runge-Kutta method.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "numbers/real.h"

namespace ivpsolve {

using numbers::Real;

// A run takes at most kMaxSteps steps, nodes 0..kMaxSteps. The run at half
// the step that estimates each method's order may take kMaxHalfSteps, and
// the solution arrays have room for it.
constexpr int kMaxSteps = 50;
constexpr int kMaxHalfSteps = 2 * kMaxSteps;

using NodeValues = std::array<Real, kMaxHalfSteps + 1>;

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

// The abscissae of nodes 0..stepCount, rebuilt as the integration went: from
// a by repeated addition of h, each sum stored.
NodeValues NodeAbscissae(const IvpSolution& solution);

enum class IvpStatus {
    solved,
    stepNotPositive,  // h <= 0 with a <= b: x would never pass b
    tooManySteps,     // the nodes up to b need more than kMaxSteps steps
};

// The steps from a up to the last node not past b, with h > 0: a step is
// taken from node j while node j + 1 (node j plus h, rounded to Real) lies
// past b by h / 2^20 at most, both sides in extended precision. 0 when a > b
// or the first step already passes b; -1 when more than maxSteps.
int StepCount(Real a, Real b, Real h, int maxSteps = kMaxSteps);

// Takes the given number of steps (at most kMaxHalfSteps) from x = a with h,
// one step of each method per node, into the solution, whose a, b and h are
// set and whose entries 0 hold y0.
void IntegrateSteps(int steps, SlopeFunction& f, IvpSolution& solution);

// The inputs into the solution, y0 at node 0 of each method, no step yet.
void StartSolution(Real a, Real b, Real h, Real y0, IvpSolution& solution);

// The stages of IntegrateIvp, told to its caller as each begins (so that a
// run-time error is explained by the stage it ends).
enum class IvpStage {
    counting,     // the nodes from a by repeated addition of h
    integrating,  // the three methods, step by step
};
using StageNote = std::function<void(IvpStage)>;

// Whether the run's last node lies short of b by more than h / 2^20 (the
// step does not go into [a, b] a whole number of times).
bool LastNodeShortOfB(const IvpSolution& solution);

// The test of the step that IntegrateIvp makes before it takes one:
// stepNotPositive for h <= 0 with a <= b, tooManySteps when the nodes up to
// b need more than maxSteps steps (counted by StepCount, into steps, after
// note is told of the counting), solved otherwise.
IvpStatus CheckStep(Real a, Real b, Real h, int& steps, const StageNote& note = nullptr, int maxSteps = kMaxSteps);

// Integrates StepCount steps from x = a, one step of each method per node,
// and fills the solution. With a > b no step is taken (stepCount 0). The
// steps are counted before any is taken: a refused run has only the initial
// values. maxSteps is kMaxSteps but for the half-step run.
IvpStatus IntegrateIvp(Real a, Real b, Real h, Real y0, SlopeFunction& f, IvpSolution& solution,
                       const StageNote& note = nullptr, int maxSteps = kMaxSteps);

// One step of each method from (x, y) with step h: the value at x + h.
Real EulerStep(SlopeFunction& f, Real x, Real y, Real h);
Real ModifiedEulerStep(SlopeFunction& f, Real x, Real y, Real h);
Real RungeKuttaStep(SlopeFunction& f, Real x, Real y, Real h);

}  // namespace ivpsolve
