// The texts of tableplot's run-time errors. They only compare stored values
// (exact, never a fault): a text must not raise a second error.
#include "tableplot/error_explanation.h"

#include "charts/chart_explanation.h"

namespace tableplot {
namespace {

struct Noted {
    bool charting = false;
    charts::GridParameters grid;
    std::int16_t n = 0;
    const Column* X = nullptr;
    const Column* Y = nullptr;
};

Noted& Now() {
    static Noted noted;
    return noted;
}

}  // namespace

void NoteCharting(const charts::GridParameters& grid, std::int16_t n, const Column& X, const Column& Y) {
    Now() = {true, grid, n, &X, &Y};
}

std::string ExplainRunError(int code) {
    const Noted& now = Now();
    if (!now.charting) return "";
    const charts::DataRange range = charts::TableRange(*now.X, *now.Y, now.n);
    const bool xValuesEqual = range.xMin == range.xMax;
    const charts::GridScaleFacts facts{
        .grid = now.grid,
        .xValuesEqual = xValuesEqual,
        // Equal y are widened unless the x are equal too.
        .yValuesEqual = range.yMin == range.yMax && xValuesEqual,
        .xValues = now.n == 1 ? "в таблице одна точка" : "все значения X равны",
        .yValues = now.n == 1 ? "в таблице одна точка" : "все значения Y равны",
    };
    return charts::ExplainGridScale(code, facts);
}

}  // namespace tableplot
