// How far the grid solution is from the exact one (--exact): the exact values
// at the nodes, the largest error and the observed order from a grid at half
// the step, the exact curve per pixel column, and the terminal's lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bvpsolve/bvp_solver.h"
#include "bvpsolve/exact_solution.h"
#include "charts/accuracy.h"

namespace bvpsolve {

// The chart's legend caption of the grid solution, the method's name.
inline constexpr std::string_view kMethodName = "Разностное решение";

struct BvpAccuracy {
    ExactStatus status = ExactStatus::solved;
    std::vector<std::optional<Real>> exact;  // at nodes 1..n, from index 0
    std::optional<numbers::Extended> error;  // E(h)
    charts::Order order;
    charts::ExactCurve curve;
    bool complete = true;  // every node of both grids and every column has an exact value
};

// Everything above for the grid of the problem with the constant
// coefficients P, G, F. The grid at half the step (exactly h / 2, the same
// divisibility rule, up to kMaxHalfStepNodes nodes) is solved inside a
// FaultTrap, so that a fault there ends nothing. When the conditions do not
// determine the exact solution there are no exact values at all.
BvpAccuracy MeasureAccuracy(Real P, Real G, Real F, const BvpProblem& problem, const BvpGrid& grid);

// The terminal's lines: that there is no unique exact solution; or the
// heading and the method's line, and the notice of values beyond the Real
// range when there are any.
std::vector<std::string> AccuracyReport(const BvpAccuracy& accuracy);

}  // namespace bvpsolve
