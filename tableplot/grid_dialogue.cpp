// The grid questions of the two plotting programs.
#include "grid_dialogue.h"

#include <string_view>

#include "console.h"

namespace tableplot {
namespace {

// Asks for the grid's four numbers one after another, each through the same prompt-and-read step,
// and returns them together.
std::int16_t AskInteger(std::string_view prompt) {
    screen::WriteText(prompt);
    return screen::ReadInteger();
}

}  // namespace

GridParameters AskGridParameters() {
    GridParameters grid;
    // Separate statements fix the order of the reads, so input 400 300 7 5 fills Wx, Wy, Nx, Ny.
    grid.Wx = AskInteger("Введите ширину сетки: Wx=");
    grid.Wy = AskInteger("Введите высоту сетки: Wy=");
    grid.Nx = AskInteger("Введите число горизонтальных осей: Nx=");
    grid.Ny = AskInteger("Введите число вертикальных осей: Ny=");
    return grid;
}

}  // namespace tableplot
