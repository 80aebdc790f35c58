// The questions the plotting programs ask alike: the grid's size in pixels
// and its numbers of lines (tableplot, funcplot), and a table of points
// (curvefit, tableplot). Columns are read into entries 1..n.
#pragma once

#include <cstdint>
#include <string_view>

#include "charts/data_range.h"
#include "console/console.h"

namespace charts {

struct GridParameters {
    std::int16_t Wx = 0;  // width of the grid in pixels
    std::int16_t Wy = 0;  // height of the grid in pixels
    std::int16_t Nx = 0;  // number of horizontal grid lines
    std::int16_t Ny = 0;  // number of vertical grid lines
};

// Asks for Wx, Wy, Nx and Ny, each answered on the line of its prompt; Wx
// passes the program's check when it has one.
GridParameters AskGridParameters(const console::IntegerCheck& widthCheck = nullptr);

// Asks for the size n of a table, answered on the line of its prompt. A
// table of more than kMaxPoints points is refused as soon as n is read
// (asked again at the keyboard; piped, a message and exit code 2).
std::int16_t AskTableSize();

// Writes the prompt as a line, then reads entries 1..n of the column, the
// values named as the column is with their index ("X[46]").
void ReadColumn(std::string_view prompt, std::string_view name, std::int16_t n, Column& column);

// A table of points: its size, then the columns X and Y. Returns n.
std::int16_t AskTable(Column& X, Column& Y);

}  // namespace charts
