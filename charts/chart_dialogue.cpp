// The grid and table questions of the plotting programs.
#include "charts/chart_dialogue.h"

#include <string>

namespace charts {
namespace {

std::int16_t AskInteger(std::string_view prompt, std::string_view name, const console::IntegerCheck& check = nullptr) {
    console::WriteText(prompt);
    return console::ReadInteger(name, check);
}

}  // namespace

GridParameters AskGridParameters(const console::IntegerCheck& widthCheck) {
    GridParameters grid;
    grid.Wx = AskInteger("Введите ширину сетки: Wx=", "Wx", widthCheck);
    grid.Wy = AskInteger("Введите высоту сетки: Wy=", "Wy");
    grid.Nx = AskInteger("Введите число горизонтальных осей: Nx=", "Nx");
    grid.Ny = AskInteger("Введите число вертикальных осей: Ny=", "Ny");
    return grid;
}

std::int16_t AskTableSize() {
    // The columns have room for kMaxPoints points; a larger table is refused.
    return AskInteger("Введите размер таблицы: n=", "n", [](std::int16_t n) {
        return n > kMaxPoints ? "Размер таблицы не может превышать " + std::to_string(kMaxPoints) : std::string();
    });
}

void ReadColumn(std::string_view prompt, std::string_view name, std::int16_t n, Column& column) {
    console::WriteLine(prompt);
    for (int i = 1; i <= n; ++i) column[i] = console::ReadReal(std::string(name) + "[" + std::to_string(i) + "]");
}

std::int16_t AskTable(Column& X, Column& Y) {
    const std::int16_t n = AskTableSize();
    ReadColumn("Введите массив X", "X", n, X);
    ReadColumn("Введите массив Y", "Y", n, Y);
    return n;
}

}  // namespace charts
