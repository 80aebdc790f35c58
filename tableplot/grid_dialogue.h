// The first questions of tableplot and funcplot, asked word for word alike:
// the grid's size in pixels and its numbers of lines.
#pragma once

#include <cstdint>

namespace tableplot {

struct GridParameters {
    std::int16_t Wx = 0;  // width of the grid in pixels
    std::int16_t Wy = 0;  // height of the grid in pixels
    std::int16_t Nx = 0;  // number of horizontal grid lines
    std::int16_t Ny = 0;  // number of vertical grid lines
};

// Asks for Wx, Wy, Nx and Ny, each answered on the line of its prompt.
GridParameters AskGridParameters();

}  // namespace tableplot
