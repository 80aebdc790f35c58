// What funcplot says in the student's terms when a run-time error ends a run:
// one Russian line, chosen by the step the run is at and by the typed values.
// Every such text of the program is here (the grid's own from charts).
#pragma once

#include <string>

#include "charts/chart_dialogue.h"
#include "funcplot/function_chart.h"

namespace funcplot {

// The steps of a run after the dialogue, in order.
enum class RunStep {
    reading,   // the dialogue: a refused number is the console's to explain
    sampling,  // xPerPixel and the function at every pixel column
    charting,  // the scales, the grid and the pixels
};

// Notes the step the run has come to, the typed grid and interval, and (from
// charting on) the samples; the texts read them.
void NoteStep(RunStep step, const charts::GridParameters& grid, Real a, Real b, const Sampling* sampling = nullptr);

// The line for a run-time error of the code at the noted step, in UTF-8,
// without the program's name; "" when there is nothing to add.
std::string ExplainRunError(int code);

}  // namespace funcplot
