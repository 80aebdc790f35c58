// funcplot's dialogue: the grid, refused as soon as its width is typed when
// the samples cannot cover it, and the interval.
#pragma once

#include <string>

#include "charts/chart_dialogue.h"
#include "funcplot/function_chart.h"

namespace funcplot {

struct TypedChart {
    charts::GridParameters grid;
    Real a = 0;
    Real b = 0;
};

// The refusal of a grid width the samples do not cover, or "".
std::string WidthRefusal(std::int16_t Wx);

// Asks for Wx, Wy, Nx, Ny and the interval a, b.
TypedChart AskChart();

}  // namespace funcplot
