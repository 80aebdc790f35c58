// tableplot: asks for the grid and a table of points and draws the table as a
// broken line on the labelled grid.
#include <cstdint>
#include <string_view>

#include "console.h"
#include "grid_dialogue.h"
#include "program.h"
#include "run_error.h"
#include "table_chart.h"

namespace {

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
    const tableplot::GridParameters grid = tableplot::AskGridParameters();
    screen::WriteText("Введите размер таблицы: n=");
    const std::int16_t n = screen::ReadInteger();
    if (n > tableplot::maxPoints) {
        // The table has room for maxPoints points; a larger one is refused.
        screen::WriteLine("Размер таблицы не может превышать 50");
        screen::ExitProgram(2);
    }
    tableplot::Column X{};
    tableplot::Column Y{};
    ReadColumn("Введите массив X", n, X);
    ReadColumn("Введите массив Y", n, Y);
    tableplot::ShowTableChart(grid.Wx, grid.Wy, grid.Nx, grid.Ny, n, X, Y);
    return screen::FinishProgram();
}
