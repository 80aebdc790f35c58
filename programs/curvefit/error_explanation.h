// What curvefit says in the student's terms when a run-time error ends a
// run: one Russian line, chosen by the step the run is at and by the typed
// table. Every such text of the program is here.
#pragma once

#include <cstdint>
#include <string>

#include "curvefit/fit_table.h"

namespace curvefit {

// The steps of a run after the dialogue, in order.
enum class RunStep {
    reading,   // the dialogue: a refused number is the console's to explain
    fitting,   // the seven fits and their deviation sums
    charting,  // the scales, the curve, the points and the captions
};

// Notes the step the run has come to and the table it works on; the texts
// read them.
void NoteStep(RunStep step, std::int16_t n, const Column& X, const Column& Y);

// The line for a run-time error of the code at the noted step, in UTF-8,
// without the program's name; "" when there is nothing to add.
std::string ExplainRunError(int code);

}  // namespace curvefit
