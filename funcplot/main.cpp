// funcplot: asks for the grid and an interval and draws the built-in function
// over it, one pixel per column, on the labelled grid.
#include "built_in_function.h"
#include "console.h"
#include "function_chart.h"
#include "grid_dialogue.h"
#include "program.h"
#include "run_error.h"

int main(int argc, char** argv) {
    screen::StartProgram(argc, argv,
                         {"funcplot", "Рисует график функции cos x на сетке", 205,
                          "  Wx, Wy - ширина (не более 600) и высота сетки в пикселях;\n"
                          "  Nx, Ny - число горизонтальных и вертикальных линий сетки;\n"
                          "  a, b - интервал.\n",
                          "400 300 5 5\n0 4"});
    screen::ClearScreen();
    const tableplot::GridParameters grid = tableplot::AskGridParameters();
    screen::WriteLine("Введите интервал");
    const screen::Real a = screen::ReadReal();
    const screen::Real b = screen::ReadReal();
    if (grid.Wx > funcplot::maxGridWidth) {
        // One sample per pixel column: the sample array limits the width.
        screen::WriteLine("Ширина сетки не может превышать 600");
        screen::ExitProgram(2);
    }
    funcplot::ShowFunctionChart(grid.Wx, grid.Wy, grid.Nx, grid.Ny, a, b, funcplot::BuiltInFunction);
    return screen::FinishProgram();
}
