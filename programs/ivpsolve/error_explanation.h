// What ivpsolve says in the student's terms when a run-time error ends a run:
// one Russian line, chosen by the step the run is at and by the typed values.
// Every such text of the program is here.
#pragma once

#include <string>

#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

// The steps of a run after the dialogue, in order.
enum class RunStep {
    reading,      // the dialogue: a refused number is the console's to explain
    counting,     // the nodes from a by repeated addition of h
    integrating,  // the three methods, step by step
    charting,     // the table and the chart
};

// Notes the step the run has come to and the run it works on (its inputs
// from counting on, its values from charting on); the texts read them.
void NoteStep(RunStep step, const IvpSolution* solution = nullptr);

// The line for a run-time error of the code at the noted step, in UTF-8,
// without the program's name; "" when there is nothing to add.
std::string ExplainRunError(int code);

}  // namespace ivpsolve
