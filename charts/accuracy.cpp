// The errors, the observed order and their lines.
#include "charts/accuracy.h"

#include "charts/chart_explanation.h"
#include "console/console.h"
#include "display/file_driver.h"
#include "numbers/elementary/elementary.h"
#include "numbers/fault_trap.h"
#include "numbers/format_fixed.h"

namespace charts {
namespace {

// 2^-30: an error this far below the solution is the rounding's, not the method's.
const Extended kRoundingLevel = Extended::FromFields({false, numbers::kExtendedBias - 30, std::uint64_t{1} << 63});

bool AtRoundingLevel(Extended E, Extended largestValue) { return E.IsZero() || E < kRoundingLevel * largestValue; }

}  // namespace

std::vector<std::optional<Real>> ExactValues(std::span<const Real> x, const ExactFunction& exact) {
    std::vector<std::optional<Real>> values;
    values.reserve(x.size());
    for (const Real node : x) values.push_back(exact(node));
    return values;
}

std::optional<Real> NodeError(Real value, const std::optional<Real>& exact) {
    if (!exact) return std::nullopt;
    const Extended difference = value - *exact;  // within the extended range: no fault
    if (!numbers::FitsReal(difference)) return std::nullopt;
    return Real(difference);
}

std::optional<Extended> LargestError(std::span<const Real> values, std::span<const std::optional<Real>> exact) {
    std::optional<Extended> largest;
    for (std::size_t j = 0; j < values.size() && j < exact.size(); ++j) {
        if (!exact[j]) continue;
        const Extended error = numbers::Abs(values[j] - *exact[j]);
        if (!largest || error > *largest) largest = error;
    }
    return largest;
}

Extended LargestMagnitude(std::span<const Real> values) {
    Extended largest;
    for (const Real value : values) {
        if (numbers::Abs(value) > largest) largest = numbers::Abs(value);
    }
    return largest;
}

Order ObservedOrder(const std::optional<Extended>& E, const std::optional<Extended>& halfE, Extended largestValue) {
    if (!E || !halfE) return {};
    if (AtRoundingLevel(*E, largestValue) || AtRoundingLevel(*halfE, largestValue)) {
        return {OrderKind::roundingLevel, Real()};
    }
    // Both errors are positive Reals' differences: the ratio and its
    // logarithm stay far inside the extended range.
    return {OrderKind::estimated, numbers::Ln(*E / *halfE) / numbers::Ln(2)};
}

std::string AccuracyLine(std::string_view method, const std::optional<Extended>& E, const Order& order) {
    std::string line(method);
    if (!E) return line + ": погрешность не определяется (точное решение вне допустимого диапазона)";
    line += ": погрешность " + numbers::FormatSignificant(*E, 3) + ", ";
    switch (order.kind) {
        case OrderKind::estimated: return line + "порядок ≈ " + numbers::FormatFixed(order.p, 0, 2);
        case OrderKind::roundingLevel: return line + "порядок не определяется: погрешность на уровне округления";
        case OrderKind::notDetermined: break;
    }
    return line + "порядок не определяется: расчёт с шагом h/2 не удался";
}

std::string BeyondRangeNotice() {
    return "точное решение в части точек вне допустимого диапазона (" + kBeyondRangeText + "): эти точки пропущены";
}

void WriteAccuracyReport(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        console::WriteLine(line);
        text += line + "\n";
    }
    display::SetReportBlock({"Погрешность и порядок", text});
}

}  // namespace charts
