// The chart a program leaves at a kitty terminal for the input on standard
// input, as a PNG on standard output: for the browser tests, the native
// chart as it stood when a run-time error ended the run (no --save file
// records it). Usage: kitty_chart PROGRAM < input > chart.png; exit code 1
// when no image was sent.
#include <iostream>
#include <iterator>
#include <string>

#include "kitty_terminal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kitty_chart PROGRAM < input > chart.png\n";
        return 2;
    }
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const testing_support::KittyRun run = testing_support::RunAtKittyTerminal(argv[1], input);
    std::cerr << "exit code " << run.exitCode << "\n";
    if (run.png.empty()) return 1;
    std::cout << run.png;
    return 0;
}
