// The exact values, the half-step run, the errors and the orders of ivpsolve.
#include "ivpsolve/accuracy.h"

#include <span>

#include "ivpsolve/exact_solution.h"
#include "ivpsolve/solutions_chart.h"
#include "numbers/fault_trap.h"

namespace ivpsolve {
namespace {

std::span<const Real> Nodes(const NodeValues& values, int stepCount) {
    return std::span<const Real>(values.data(), static_cast<std::size_t>(stepCount) + 1);
}

bool AllPresent(const std::vector<std::optional<Real>>& values) {
    for (const std::optional<Real>& value : values) {
        if (!value) return false;
    }
    return true;
}

// The run at half the step, or none when it failed: refused, or faulted.
std::optional<IvpSolution> HalfStepRun(const IvpSolution& solution, SlopeFunction& f) {
    IvpSolution half;
    numbers::FaultTrap trap;
    const Real h = solution.h / 2;
    const IvpStatus status =
        IntegrateIvp(solution.a, solution.b, h, solution.euler[0], f, half, nullptr, kMaxHalfSteps);
    if (trap.Sprung() || status != IvpStatus::solved) return std::nullopt;
    return half;
}

}  // namespace

const NodeValues& MethodValues(const IvpSolution& solution, int method) {
    return method == 0 ? solution.euler : method == 1 ? solution.modifiedEuler : solution.rungeKutta;
}

IvpAccuracy MeasureAccuracy(const IvpSolution& solution, SlopeFunction& f) {
    const Real a = solution.a;
    const Real y0 = solution.euler[0];
    const charts::ExactFunction exact = [a, y0](Real x) { return ExactSolution(a, y0, x); };
    IvpAccuracy accuracy;
    const NodeValues x = NodeAbscissae(solution);
    accuracy.exact = charts::ExactValues(Nodes(x, solution.stepCount), exact);
    const std::optional<IvpSolution> half = HalfStepRun(solution, f);
    std::vector<std::optional<Real>> halfExact;
    if (half) halfExact = charts::ExactValues(Nodes(NodeAbscissae(*half), half->stepCount), exact);
    for (int m = 0; m < kMethodCount; ++m) {
        const std::span<const Real> values = Nodes(MethodValues(solution, m), solution.stepCount);
        accuracy.errors[m] = charts::LargestError(values, accuracy.exact);
        std::optional<numbers::Extended> halfError;
        if (half) halfError = charts::LargestError(Nodes(MethodValues(*half, m), half->stepCount), halfExact);
        accuracy.orders[m] = charts::ObservedOrder(accuracy.errors[m], halfError, charts::LargestMagnitude(values));
    }
    accuracy.curve = charts::SampleExactCurve(solution.a, solution.b, exact);
    accuracy.complete = AllPresent(accuracy.exact) && AllPresent(halfExact) && accuracy.curve.complete;
    return accuracy;
}

std::vector<std::string> AccuracyReport(const IvpAccuracy& accuracy) {
    std::vector<std::string> lines = {std::string(charts::kAccuracyHeading)};
    for (int m = 0; m < kMethodCount; ++m) {
        lines.push_back(charts::AccuracyLine(kMethodNames[m], accuracy.errors[m], accuracy.orders[m]));
    }
    if (!accuracy.complete) lines.push_back(charts::BeyondRangeNotice());
    return lines;
}

}  // namespace ivpsolve
