// The picture that ends an ivpsolve run: the three solutions as coloured
// curves with a legend on the shared chart frame, two captions, and a
// four-column table of the nodes and the three methods' values.
#pragma once

#include "ivpsolve/ivp_solver.h"
#include "display/result_table.h"

namespace ivpsolve {

// The run's table of results: one row per node, every node: its abscissa and
// the three methods' values.
screen::ResultTable SolutionsTable(const IvpSolution& solution);

// Hands over the table of results, opens the graphics surface, draws chart,
// legend and table, waits for a key
// and closes the surface. Uses entries 0..stepCount of the three arrays.
void ShowSolutions(const IvpSolution& solution);

}  // namespace ivpsolve
