// The grid and table questions of the plotting programs.
#include "charts/chart_dialogue.h"

#include <string>

#include "console/console.h"

namespace charts {
namespace {

std::int16_t AskInteger(std::string_view prompt) {
    console::WriteText(prompt);
    return console::ReadInteger();
}

}  // namespace

GridParameters AskGridParameters() {
    GridParameters grid;
    grid.Wx = AskInteger("Введите ширину сетки: Wx=");
    grid.Wy = AskInteger("Введите высоту сетки: Wy=");
    grid.Nx = AskInteger("Введите число горизонтальных осей: Nx=");
    grid.Ny = AskInteger("Введите число вертикальных осей: Ny=");
    return grid;
}

std::int16_t AskTableSize() {
    const std::int16_t n = AskInteger("Введите размер таблицы: n=");
    if (n > kMaxPoints) {
        // The columns have room for kMaxPoints points; a larger table is refused.
        console::RefuseValue("Размер таблицы не может превышать " + std::to_string(kMaxPoints));
    }
    return n;
}

void ReadColumn(std::string_view prompt, std::int16_t n, Column& column) {
    console::WriteLine(prompt);
    for (int i = 1; i <= n; ++i) column[i] = console::ReadReal();
}

}  // namespace charts
