// tableplot: asks for the grid and a table of points and draws the table as a
// broken line on the labelled grid.
#include <cstdint>
#include <string>

#include "base/run_error.h"
#include "charts/chart_dialogue.h"
#include "console/console.h"
#include "program/program.h"
#include "tableplot/error_explanation.h"
#include "tableplot/table_chart.h"

int main(int argc, char** argv) {
    const std::string dialogue =
        "  Wx, Wy - ширина и высота сетки в пикселях; Nx, Ny - число\n"
        "  горизонтальных и вертикальных линий сетки; n - число точек\n"
        "  (не более " +
        std::to_string(charts::kMaxPoints) + "), затем n значений X и n значений Y.\n";
    program::StartProgram(argc, argv,
                          {"tableplot", "Рисует таблицу точек ломаной линией на сетке", 205, dialogue,
                           "400 300 7 5 5\n0 1 2 3 4\n0 1 4 9 16", tableplot::ExplainRunError});
    console::ClearScreen();
    const charts::GridParameters grid = charts::AskGridParameters();
    tableplot::Column X;
    tableplot::Column Y;
    const std::int16_t n = charts::AskTable(X, Y);
    tableplot::NoteCharting(grid, n, X, Y);
    tableplot::ShowTableChart(grid.Wx, grid.Wy, grid.Nx, grid.Ny, n, X, Y);
    return program::FinishProgram();
}
