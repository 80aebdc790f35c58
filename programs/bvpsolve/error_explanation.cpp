// The texts of bvpsolve's run-time errors. They only compare stored values
// (exact, never a fault): a text must not raise a second error.
#include "bvpsolve/error_explanation.h"

#include "charts/chart_explanation.h"
#include "charts/data_range.h"

namespace bvpsolve {
namespace {

// The pointers do not own: problem and grid must outlive the steps they are noted for. Values
// stored in the grid after the note are seen when a text is chosen.
struct Noted {
    RunStep step = RunStep::reading;
    const BvpProblem* problem = nullptr;
    const BvpGrid* grid = nullptr;
};

// The one record that NoteStep writes and ExplainRunError reads. It starts at reading, so an error
// before the first note gets no text.
Noted& Now() {
    static Noted noted;
    return noted;
}

// Both codes come from the division in NodeCount: h = 0 gives 207 for a = b = 1, but 200 for a =
// 0, b = 1.
std::string Counting(int code) {
    if (code == 207) return "шаг h = 0 и a = b: число узлов сетки (b-a)/h = 0/0 не определено";
    if (code == 200) return "шаг h = 0: число узлов сетки (b-a)/h не определено (деление на ноль)";
    return "";
}

// A zero divisor of the sweep: the typical causes by the typed values.
std::string SweepDivisor(const BvpProblem& p, int n) {
    // One node is tested first because the second boundary row has then overwritten the first: the
    // only divisor comes from V0*h+V1, and Z0 and Z1 play no part.
    if (n == 1) return "сетка из одного узла, а V0*h+V1 = 0: значение в узле не определено";
    if (p.Z0 == 0 && p.Z1 == 0) return "Z0 = Z1 = 0: первое краевое условие пусто, прогонка делит на ноль";
    if (p.V0 == 0 && p.V1 == 0) return "V0 = V1 = 0: второе краевое условие пусто, прогонка делит на ноль";
    return "прогонка встретила нулевой делитель (например, Z0*h = Z1): эта система не решается без "
           "перестановки строк; измените шаг h или краевые условия";
}

std::string Solving(int code, const BvpProblem& p, const BvpGrid& grid) {
    if (code == 205) {
        return std::string(
                   "при составлении и решении разностных уравнений число вышло за допустимый "
                   "диапазон (") +
               charts::kBeyondRangeText + "): слишком велики коэффициенты, шаг h или отрезок [a,b]";
    }
    return SweepDivisor(p, grid.n);
}

// Whether every plotted value is the same: the chart's data range is empty.
bool AllValuesEqual(const BvpGrid& grid) {
    charts::Real yMin = charts::kRangeStart;
    charts::Real yMax = -charts::kRangeStart;
    for (int j = 1; j <= grid.n; ++j) charts::WidenRange(yMin, yMax, grid.Y[j]);
    return yMin == yMax;
}

std::string Charting(int code, const BvpGrid& grid) {
    // A flat solution on more than one node is drawn in a widened range.
    if (code == 207 && grid.n == 1 && AllValuesEqual(grid)) {
        return "сетка из одного узла (a = b): по одному значению масштаб графика не определён";
    }
    if (code == 207) return std::string(charts::kFarPointText);
    if (code == 205) return std::string(charts::kChartBeyondRangeText);
    return "";
}

}  // namespace

// Replaces the whole record: a pointer left out becomes null, so solving and charting must be
// noted with the pointers their texts read.
void NoteStep(RunStep step, const BvpProblem* problem, const BvpGrid* grid) { Now() = {step, problem, grid}; }

std::string ExplainRunError(int code) {
    const Noted& now = Now();
    switch (now.step) {
        case RunStep::reading: return "";
        case RunStep::counting: return Counting(code);
        case RunStep::solving: return Solving(code, *now.problem, *now.grid);
        case RunStep::charting: return Charting(code, *now.grid);
    }
    return "";
}

}  // namespace bvpsolve
