// The exact values, the half-step grid, the error and the order of bvpsolve.
#include "bvpsolve/accuracy.h"

#include <span>

#include "numbers/fault_trap.h"

namespace bvpsolve {
namespace {

bool AllPresent(const std::vector<std::optional<Real>>& values) {
    for (const std::optional<Real>& value : values) {
        if (!value) return false;
    }
    return true;
}

// The grid at half the step, or none when it is refused or faults.
std::optional<BvpGrid> HalfStepGrid(const BvpProblem& problem) {
    BvpProblem half = problem;
    half.h = problem.h / 2;
    BvpGrid grid;
    numbers::FaultTrap trap;
    const GridStatus status = SolveGrid(half, grid, nullptr, kMaxHalfStepNodes);
    if (trap.Sprung() || status != GridStatus::fits) return std::nullopt;
    return grid;
}

}  // namespace

BvpAccuracy MeasureAccuracy(Real P, Real G, Real F, const BvpProblem& problem, const BvpGrid& grid) {
    BvpAccuracy accuracy;
    const ExactSolution solution(P, G, F, problem);
    accuracy.status = solution.Status();
    if (accuracy.status == ExactStatus::notUnique) {
        accuracy.exact.assign(static_cast<std::size_t>(grid.n), std::nullopt);
        return accuracy;
    }
    const charts::ExactFunction exact = [&solution](Real x) { return solution.At(x); };
    accuracy.exact = charts::ExactValues(grid.X.First(grid.n), exact);
    const std::span<const Real> values = grid.Y.First(grid.n);
    accuracy.error = charts::LargestError(values, accuracy.exact);
    const std::optional<BvpGrid> half = HalfStepGrid(problem);
    std::vector<std::optional<Real>> halfExact;
    std::optional<numbers::Extended> halfError;
    if (half) {
        halfExact = charts::ExactValues(half->X.First(half->n), exact);
        halfError = charts::LargestError(half->Y.First(half->n), halfExact);
    }
    accuracy.order = charts::ObservedOrder(accuracy.error, halfError, charts::LargestMagnitude(values));
    accuracy.curve = charts::SampleExactCurve(problem.a, problem.b, exact);
    accuracy.complete = AllPresent(accuracy.exact) && AllPresent(halfExact) && accuracy.curve.complete;
    return accuracy;
}

std::vector<std::string> AccuracyReport(const BvpAccuracy& accuracy) {
    if (accuracy.status == ExactStatus::notUnique) {
        return {
            "Точное решение не показывается: краевые условия не определяют его однозначно (у задачи нет "
            "единственного решения)"};
    }
    std::vector<std::string> lines = {std::string(charts::kAccuracyHeading),
                                      charts::AccuracyLine(kMethodName, accuracy.error, accuracy.order)};
    if (!accuracy.complete) lines.push_back(charts::BeyondRangeNotice());
    return lines;
}

}  // namespace bvpsolve
