// The picture that ends a bvpsolve run: the gridded chart of the grid
// solution in the right half of the screen, two captions, and the table of
// nodes and values in the left half.
#pragma once

#include "bvpsolve/bvp_solver.h"
#include "display/result_table.h"

namespace bvpsolve {

struct BvpAccuracy;

// The run's table of results: one row per node, X[j] and Y[j]; with the
// accuracy (--exact), then the exact value and the error (empty where there
// is no exact value).
display::ResultTable SolutionTable(const BvpGrid& grid, const BvpAccuracy* accuracy = nullptr);

// Hands over the table of results, opens the graphics surface, draws chart
// and table, waits for a key and closes the surface. a, b and h are the
// problem's as typed; the grid holds X[1..n] and Y[1..n]. With the accuracy
// and an exact solution, the exact curve too, under the grid solution's and
// counted in the data range, and a legend of the two.
void ShowSolution(Real a, Real b, Real h, const BvpGrid& grid, const BvpAccuracy* accuracy = nullptr);

}  // namespace bvpsolve
