// The picture that ends an ivpsolve run: the three solutions as coloured
// curves with a legend on the shared chart frame, two captions, and a
// four-column table of the nodes and the three methods' values.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "display/result_table.h"
#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

struct IvpAccuracy;

// The methods as the legend names them, in the order of the solution arrays.
inline constexpr std::array<std::string_view, 3> kMethodNames = {"Метод Эйлера", "Модифицированный метод Эйлера",
                                                                 "Метод Рунге-Кутта"};

// The run's table of results: one row per node, every node (the drawn table
// may show fewer): its abscissa and the three methods' values; with the
// accuracy (--exact), then the exact value and each method's error (empty
// where there is no exact value).
display::ResultTable SolutionsTable(const IvpSolution& solution, const IvpAccuracy* accuracy = nullptr);

// The most rows the table shows: 20 fit on the 480 lines of the screen.
constexpr int kMaxTableRows = 20;

// The nodes the table shows, in order: every node while there are at most
// kMaxTableRows; beyond that nodes 0, k, 2k, ... below stepCount and then
// stepCount itself, with k the smallest whole number that makes them
// kMaxTableRows at most.
std::vector<int> TableNodes(int stepCount);

// Hands over the table of results, opens the graphics surface, draws chart,
// legend and table, waits for a key and closes the surface. Uses entries
// 0..stepCount of the three arrays. With the accuracy, the exact curve too,
// under the methods' curves and counted in the data range, with a fourth
// legend row (the rows then 18 pixels apart).
void ShowSolutions(const IvpSolution& solution, const IvpAccuracy* accuracy = nullptr);

}  // namespace ivpsolve
