// The picture that ends a bvpsolve run: the gridded chart of the grid
// solution in the right half of the screen, two captions, and the table of
// nodes and values in the left half.
#pragma once

#include "bvpsolve/bvp_solver.h"
#include "display/result_table.h"

namespace bvpsolve {

// The run's table of results: one row per node, X[j] and Y[j].
display::ResultTable SolutionTable(const BvpGrid& grid);

// Hands over the table of results, opens the graphics surface, draws chart
// and table, waits for a key and
// closes the surface. a, b and h are the problem's as typed; the grid holds
// X[1..n] and Y[1..n].
void ShowSolution(Real a, Real b, Real h, const BvpGrid& grid);

}  // namespace bvpsolve
