// tableplot: asks for the grid and a table of points and draws the table as a
// broken line on the labelled grid.
#include <cstdint>
#include <string_view>

#include "console.h"
#include "program.h"
#include "run_error.h"
#include "table_chart.h"

namespace {

std::int16_t AskInteger(std::string_view prompt) {
    screen::WriteText(prompt);
    return screen::ReadInteger();
}

void ReadColumn(std::string_view prompt, std::int16_t n, tableplot::Column& column) {
    screen::WriteLine(prompt);
    for (int k = 1; k <= n; ++k) column[k - 1] = screen::ReadReal();
}

}  // namespace

int main(int argc, char** argv) {
    screen::StartProgram(argc, argv,
                         {"tableplot", "Рисует таблицу точек ломаной линией на сетке", 205,
                          "  Wx, Wy - ширина и высота сетки в пикселях; Nx, Ny - число\n"
                          "  горизонтальных и вертикальных линий сетки; n - число точек\n"
                          "  (не более 50), затем n значений X и n значений Y.\n",
                          "400 300 7 5 5\n0 1 2 3 4\n0 1 4 9 16"});
    screen::ClearScreen();
    const std::int16_t Wx = AskInteger("Введите ширину сетки: Wx=");
    const std::int16_t Wy = AskInteger("Введите высоту сетки: Wy=");
    const std::int16_t Nx = AskInteger("Введите число горизонтальных осей: Nx=");
    const std::int16_t Ny = AskInteger("Введите число вертикальных осей: Ny=");
    const std::int16_t n = AskInteger("Введите размер таблицы: n=");
    if (n > tableplot::maxPoints) {
        // The table has room for maxPoints points; a larger one is refused.
        screen::WriteLine("Размер таблицы не может превышать 50");
        screen::ExitProgram(2);
    }
    tableplot::Column X{};
    tableplot::Column Y{};
    ReadColumn("Введите массив X", n, X);
    ReadColumn("Введите массив Y", n, Y);
    tableplot::ShowTableChart(Wx, Wy, Nx, Ny, n, X, Y);
    return screen::FinishProgram();
}
