// How far the three methods are from the exact solution (--exact): the exact
// values at the nodes, each method's largest error and observed order from a
// run at half the step, the exact curve per pixel column, the terminal's lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "charts/accuracy.h"
#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

inline constexpr int kMethodCount = 3;

// A method's values in the solution: 0 Euler, 1 modified Euler, 2 Runge-Kutta.
const NodeValues& MethodValues(const IvpSolution& solution, int method);

struct IvpAccuracy {
    std::vector<std::optional<Real>> exact;                             // at nodes 0..stepCount
    std::array<std::optional<numbers::Extended>, kMethodCount> errors;  // E(h)
    std::array<charts::Order, kMethodCount> orders;
    charts::ExactCurve curve;
    bool complete = true;  // every node of both runs and every column has an exact value
};

// Everything above for the run; the run at half the step (exactly h / 2, the
// same last-node rule, up to kMaxHalfSteps steps) and every exact value are
// computed inside a FaultTrap, so that a fault there ends nothing.
IvpAccuracy MeasureAccuracy(const IvpSolution& solution, SlopeFunction& f);

// The terminal's lines: the heading and one line per method, and the notice
// of values beyond the Real range when there are any.
std::vector<std::string> AccuracyReport(const IvpAccuracy& accuracy);

}  // namespace ivpsolve
