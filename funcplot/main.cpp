// funcplot: asks for the grid and an interval and draws the built-in function
// over it, one pixel per column, on the labelled grid.
#include <cstdint>
#include <string_view>

#include "built_in_function.h"
#include "console.h"
#include "function_chart.h"
#include "program.h"
#include "run_error.h"

namespace {

std::int16_t AskInteger(std::string_view prompt) {
    screen::WriteText(prompt);
    return screen::ReadInteger();
}

}  // namespace

int main(int argc, char** argv) {
    screen::StartProgram(argc, argv,
                         {"funcplot", "Рисует график функции cos x на сетке", 205,
                          "  Wx, Wy - ширина (не более 600) и высота сетки в пикселях;\n"
                          "  Nx, Ny - число горизонтальных и вертикальных линий сетки;\n"
                          "  a, b - интервал.\n",
                          "400 300 5 5\n0 4"});
    screen::ClearScreen();
    const std::int16_t Wx = AskInteger("Введите ширину сетки: Wx=");
    const std::int16_t Wy = AskInteger("Введите высоту сетки: Wy=");
    const std::int16_t Nx = AskInteger("Введите число горизонтальных осей: Nx=");
    const std::int16_t Ny = AskInteger("Введите число вертикальных осей: Ny=");
    screen::WriteLine("Введите интервал");
    const screen::Real a = screen::ReadReal();
    const screen::Real b = screen::ReadReal();
    if (Wx > funcplot::maxGridWidth) {
        // One sample per pixel column: the sample array limits the width.
        screen::WriteLine("Ширина сетки не может превышать 600");
        screen::ExitProgram(2);
    }
    funcplot::ShowFunctionChart(Wx, Wy, Nx, Ny, a, b, funcplot::BuiltInFunction);
    return screen::FinishProgram();
}
