// How accurate a method of the two differential-equation programs is: its
// error against the exact solution at its run's nodes, its observed order
// from a run at half the step, and the lines for them on the terminal and in
// the run's report.
// Conventions: an error is the method's value minus the exact value; E is the
// largest |error| over a run's nodes that have an exact value, in extended
// precision; p = log2(E(h) / E(h/2)) with the number model's Ln.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/exact_curve.h"

namespace charts {

using numbers::Extended;

// The exact values at the nodes x (none where one lies beyond the Real range).
std::vector<std::optional<Real>> ExactValues(std::span<const Real> x, const ExactFunction& exact);

// The table's error at a node: the value minus the exact value, stored; none
// without an exact value or when the difference lies beyond the Real range.
std::optional<Real> NodeError(Real value, const std::optional<Real>& exact);

// E over the nodes (values[j] against exact[j]); none when no node has an
// exact value.
std::optional<Extended> LargestError(std::span<const Real> values, std::span<const std::optional<Real>> exact);

// What the order estimate gives.
enum class OrderKind {
    estimated,      // p
    roundingLevel,  // E(h) or E(h/2) is 0 or below 2^-30 of the largest |y| of the run
    notDetermined,  // no E(h/2): the run at half the step failed or has no exact value
};
struct Order {
    OrderKind kind = OrderKind::notDetermined;
    Real p;
};

// The order from E(h), E(h/2) and the largest |y| of the run at h.
Order ObservedOrder(const std::optional<Extended>& E, const std::optional<Extended>& halfE, Extended largestValue);

// The largest |y| of a run's values.
Extended LargestMagnitude(std::span<const Real> values);

// One method's line: its name as the legend gives it, E(h) to three
// significant digits and the order to two decimals.
std::string AccuracyLine(std::string_view method, const std::optional<Extended>& E, const Order& order);

// The line before the methods' lines.
inline constexpr std::string_view kAccuracyHeading =
    "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):";
// Said once when some node or pixel column has no exact value.
std::string BeyondRangeNotice();
// The lines of a run's accuracy written before its chart, and handed to the
// run's report as its block.
void WriteAccuracyReport(const std::vector<std::string>& lines);
// The legend's caption of the exact solution's curve.
inline constexpr std::string_view kExactCaption = "  Точное решение";

}  // namespace charts
