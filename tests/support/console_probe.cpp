// A small dialogue over the console alone, for the terminal tests: reads a
// count and that many reals, echoes each as fixed text, waits for a key
// (with no chart open: the key wait at the terminal alone, and start-up asks
// nothing about where a chart would go).
#include <string>

#include "console/console.h"
#include "display/graph.h"
#include "numbers/format_fixed.h"
#include "program/program.h"

int main(int argc, char** argv) {
    program::ProgramInfo info{"console_probe", "Проба консоли", 205, "  n, затем n чисел.\n", "1\n2.5"};
    info.showsChart = false;
    program::StartProgram(argc, argv, info);
    console::ClearScreen();
    console::WriteText("Сколько чисел: n=");
    const int n = console::ReadInteger("n");
    console::WriteLine("Введите числа");
    for (int i = 0; i < n; ++i) {
        const numbers::Real r = console::ReadReal("x[" + std::to_string(i + 1) + "]");
        std::string line = "[";
        line += numbers::FormatFixed(r, 0, 2);
        line += "]";
        console::WriteLine(line);
    }
    display::WaitKey();
    console::WriteLine("конец");
    return program::FinishProgram();
}
