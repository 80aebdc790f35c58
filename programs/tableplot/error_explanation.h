// What tableplot says in the student's terms when a run-time error ends a
// run: one Russian line, chosen by the typed grid and table. Every such text
// of the program is here (the grid's own from charts).
#pragma once

#include <cstdint>
#include <string>

#include "charts/chart_dialogue.h"
#include "tableplot/table_chart.h"

namespace tableplot {

// Notes that the dialogue is over and the chart of this grid and table is
// drawn; the texts read them.
void NoteCharting(const charts::GridParameters& grid, std::int16_t n, const Column& X, const Column& Y);

// The line for a run-time error of the code, in UTF-8, without the program's
// name; "" when there is nothing to add (during the dialogue).
std::string ExplainRunError(int code);

}  // namespace tableplot
