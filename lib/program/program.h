// Start-up shared by the five programs: the command line (--save FILE of a
// chart or a table, --replay FILE of a saved run, --help, --version, and
// --exact for the programs that offer it), and the process-wide objects
// built in order (the terminal, the console, graph) with their parts of
// every way out of the program.
#pragma once

#include <string>
#include <string_view>

namespace program {

struct ProgramInfo {
    std::string_view name;      // the executable's name, also the window title
    std::string_view summary;   // one Russian line on what the program does
    int realRangeError = 205;   // the error code of a typed real beyond range
    std::string_view dialogue;  // what the prompts ask, one Russian line each
    std::string_view example;   // an input to pipe in, lines joined by "\n"
    // The program's own words for a run-time error of the code: what it was
    // computing and which typed value caused it, one Russian line in UTF-8
    // without the program's name, or "" for none. A refused typed number is
    // explained by the console instead.
    std::string (*explain)(int code) = nullptr;
    // Whether the program offers --exact: its problem has a closed-form
    // solution to compare the methods with. The others refuse the option.
    bool offersExact = false;
    // Whether the program shows a chart, so that start-up finds out first
    // where it will go; false only for a probe of the console alone.
    bool showsChart = true;
};

// What the command line asked for beyond the --save files.
struct RunOptions {
    bool exact = false;  // --exact: the exact solution, each method's error and order
};

// Builds, in this order, the explanation of run-time errors, the terminal
// (its fault handlers and raw mode), the end of a run out of memory (a
// message, exit code 1), the console and graph, registering what each does
// on the way out; parses the options once the terminal is there.
// --help and --version print and exit 0; an unknown argument (--exact where
// it is not offered too), a bad --save name or a --save file that cannot be
// written, as far as the system tells (see display::CheckReplaceable), prints
// a message and exits 2. With --replay FILE the console is fed the values of
// the file's record instead of standard input, as a pipe would feed them,
// and the options the record lists that the program offers are taken as if
// given; a file that gives no record of this program prints its reason and
// exits 2. Then, for a program that shows a chart, finds out where it will
// go: when nothing can show it, a message and exit code 1, before the first
// question.
RunOptions StartProgram(int argc, char** argv, const ProgramInfo& info);

// Flushes standard output, then writes the --save files (only now: a run
// that fails before its end writes none) and restores the console; the exit
// code of a normal run: 0, or 1 when a write to standard output or a --save
// file failed.
int FinishProgram();

// A line on standard error that the run goes on from (a notice, not a
// refusal): the program's name, ": " and the UTF-8 text in the locale's code
// set, after what standard output holds.
void WriteNotice(std::string_view text);

}  // namespace program
