// What bvpsolve says in the student's terms when a run-time error ends a run:
// one Russian line, chosen by the step the run is at and by the typed values.
// Every such text of the program is here.
#pragma once

#include <string>

#include "bvpsolve/bvp_solver.h"

namespace bvpsolve {

// The steps of a run after the dialogue, in order.
enum class RunStep {
    reading,   // the dialogue: a refused number is the console's to explain
    counting,  // t = (b - a) / h
    solving,   // the nodes, the difference equations and the sweep
    charting,  // the table and the chart
};

// Notes the step the run has come to and what it works on (the problem from
// counting on, the grid from solving on: its node count, then its values);
// the texts read them.
void NoteStep(RunStep step, const BvpProblem* problem = nullptr, const BvpGrid* grid = nullptr);

// The line for a run-time error of the code at the noted step, in UTF-8,
// without the program's name; "" when there is nothing to add.
std::string ExplainRunError(int code);

}  // namespace bvpsolve
