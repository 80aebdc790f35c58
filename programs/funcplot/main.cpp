// funcplot: asks for the grid and an interval and draws the built-in function
// over it, one pixel per column, on the labelled grid.
#include <string>

#include "console/console.h"
#include "funcplot/built_in_function.h"
#include "funcplot/dialogue.h"
#include "funcplot/error_explanation.h"
#include "funcplot/function_chart.h"
#include "program/program.h"

int main(int argc, char** argv) {
    const std::string widthLimit = std::to_string(funcplot::kMaxGridWidth);
    const std::string dialogue = "  Wx, Wy - ширина (не более " + widthLimit +
                                 ") и высота сетки в пикселях;\n"
                                 "  Nx, Ny - число горизонтальных и вертикальных линий сетки;\n"
                                 "  a, b - интервал.\n";
    program::StartProgram(argc, argv,
                          {"funcplot", "Рисует график функции cos x на сетке", 205, dialogue, "400 300 5 5\n0 4",
                           funcplot::ExplainRunError});
    console::ClearScreen();
    const auto [grid, a, b] = funcplot::AskChart();
    funcplot::NoteStep(funcplot::RunStep::sampling, grid, a, b);
    const funcplot::Sampling sampling = funcplot::SampleFunction(grid.Wx, a, b, funcplot::BuiltInFunction);
    funcplot::NoteStep(funcplot::RunStep::charting, grid, a, b, &sampling);
    funcplot::ShowSampledChart(grid.Wx, grid.Wy, grid.Nx, grid.Ny, a, b, sampling);
    return program::FinishProgram();
}
