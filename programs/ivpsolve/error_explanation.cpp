// The texts of ivpsolve's run-time errors. They only compare stored values
// (exact, never a fault): a text must not raise a second error.
#include "ivpsolve/error_explanation.h"

#include "charts/chart_explanation.h"
#include "charts/data_range.h"

namespace ivpsolve {
namespace {

struct Noted {
    RunStep step = RunStep::reading;
    const IvpSolution* solution = nullptr;
};

Noted& Now() {
    static Noted noted;
    return noted;
}

// Whether every plotted value of the three methods is the same: the chart's
// data range is empty.
bool AllValuesEqual(const IvpSolution& s) {
    charts::Real yMin = charts::kRangeStart;
    charts::Real yMax = -charts::kRangeStart;
    for (int j = 0; j <= s.stepCount; ++j) {
        charts::WidenRange(yMin, yMax, s.euler[j]);
        charts::WidenRange(yMin, yMax, s.modifiedEuler[j]);
        charts::WidenRange(yMin, yMax, s.rungeKutta[j]);
    }
    return yMin == yMax;
}

// Why no step fits into [a, b].
std::string NoStep(const IvpSolution& s) {
    if (s.a > s.b) return "a > b: на отрезке [a,b] нет ни одного шага";
    if (s.a == s.b) return "a = b: на отрезке [a,b] нет ни одного шага";
    return "шаг h больше длины отрезка [a,b]: ни одного шага";
}

std::string Charting(int code, const IvpSolution& s) {
    // A flat solution of one step or more is drawn in a widened range.
    if (code == 207 && s.stepCount == 0 && AllValuesEqual(s)) {
        return NoStep(s) + ", а по одному значению y0 масштаб графика не определён";
    }
    if (code == 207 && s.a == s.b) return "a = b: масштаб графика по оси X не определён (длина отрезка равна нулю)";
    if (code == 207) return std::string(charts::kFarPointText);
    if (code == 205) return std::string(charts::kChartBeyondRangeText);
    return "";
}

}  // namespace

void NoteStep(RunStep step, const IvpSolution* solution) { Now() = {step, solution}; }

std::string ExplainRunError(int code) {
    const Noted& now = Now();
    switch (now.step) {
        case RunStep::reading: return "";
        case RunStep::counting:
            if (code != 205) return "";
            return "узел x+h вышел за допустимый диапазон (" + charts::kBeyondRangeText +
                   "): слишком велики a, b или шаг h";
        case RunStep::integrating:
            if (code != 205) return "";
            return "при интегрировании значение решения вышло за допустимый диапазон (" + charts::kBeyondRangeText +
                   "): на этом отрезке решение растёт слишком быстро; возьмите отрезок [a,b] короче или y0 "
                   "меньше по модулю";
        case RunStep::charting: return Charting(code, *now.solution);
    }
    return "";
}

}  // namespace ivpsolve
