// The texts of funcplot's run-time errors. They only compare stored values
// (exact, never a fault): a text must not raise a second error.
#include "funcplot/error_explanation.h"

#include "charts/chart_explanation.h"

namespace funcplot {
namespace {

// Explains a run-time error from the last noted step and the typed values. NoteStep replaces one
// shared record, and ExplainRunError turns it into facts for the shared grid texts. Grid and
// interval are copied, but the samples are kept by address and must outlive any later request for
// a text.
struct Noted {
    RunStep step = RunStep::reading;
    charts::GridParameters grid;
    Real a, b;
    const Sampling* sampling = nullptr;
};

Noted& Now() {
    static Noted noted;
    return noted;
}

}  // namespace

void NoteStep(RunStep step, const charts::GridParameters& grid, Real a, Real b, const Sampling* sampling) {
    Now() = {step, grid, a, b, sampling};
}

std::string ExplainRunError(int code) {
    const Noted& now = Now();
    charts::GridScaleFacts facts{.grid = now.grid,
                                 .xValuesEqual = now.a == now.b,
                                 .yValuesEqual = false,  // known once the function is sampled
                                 .xValues = "a = b: длина отрезка равна нулю",
                                 .yValues = ""};
    switch (now.step) {
        case RunStep::reading: return "";
        case RunStep::sampling:
            if (code == 205) {
                return "при выборе точек графика число вышло за допустимый диапазон (" + charts::kBeyondRangeText +
                       "): слишком длинный отрезок [a,b]";
            }
            return charts::ExplainGridScale(code, facts);
        case RunStep::charting:
            // Equal samples over a != b are drawn in a widened range.
            facts.yValuesEqual = now.sampling->yMin == now.sampling->yMax && facts.xValuesEqual;
            facts.yValues = "при a = b все значения функции равны";
            return charts::ExplainGridScale(code, facts);
    }
    return "";
}

}  // namespace funcplot
