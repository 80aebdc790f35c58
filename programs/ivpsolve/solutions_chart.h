// The picture that ends an ivpsolve run: the three solutions as coloured
// curves with a legend on the shared chart frame, two captions, and a
// four-column table of the nodes and the three methods' values.
#pragma once

#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

// Opens the graphics surface, draws chart, legend and table, waits for a key
// and closes the surface. Uses entries 0..stepCount of the three arrays.
void ShowSolutions(const IvpSolution& solution);

}  // namespace ivpsolve
