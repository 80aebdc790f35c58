// Running a built program as a user would: standard input piped in, the chart
// saved with --save to a temporary SVG, and the drawing calls read back.
#pragma once

#include <termios.h>

#include <ostream>
#include <string>
#include <vector>

#include "raster/draw_call.h"

namespace testing_support {

// The version the build gives its programs (--version, their saved records).
inline constexpr const char* kVersion = PRACTICUM_VERSION_TEXT;

// The line a program writes when it draws before its chart is set up.
inline constexpr const char* kNotInitialized = "BGI Error: Graphics not initialized (use InitGraph)";

struct ProgramRun {
    int exitCode = -1;   // the exit code, or 128 + signal number
    std::string output;  // everything written on standard output
    std::string errors;  // everything written on standard error
    bool svgWritten = false;
    std::vector<raster::DrawCall> calls;  // the SVG's drawing calls in order
};

// Runs build/bin/<program> with --save <temporary>.svg and the extra
// arguments, feeding it the input on standard input (then end of input).
// A run that takes longer than the time limit is killed.
ProgramRun RunProgram(const std::string& program, const std::string& input,
                      const std::vector<std::string>& extraArgs = {}, int timeLimitSeconds = 20);

// Runs the program with exactly the given arguments (no --save added) and
// the given NAME=VALUE settings added to its environment.
ProgramRun RunProgramWithArgs(const std::string& program, const std::string& input,
                              const std::vector<std::string>& args, int timeLimitSeconds = 20,
                              const std::vector<std::string>& environment = {});

// Runs the command (its first word looked up in PATH) with exactly the given
// words, feeding it the input; for programs that are not in bin/, such as
// the web edition's under Node.
ProgramRun RunCommand(const std::vector<std::string>& command, const std::string& input, int timeLimitSeconds = 20);

// The command words that run the built program (bin/<name>): through the
// emulator of a cross build, or the program alone.
std::vector<std::string> BuiltProgramWords(const std::string& name);

// In a forked child: replaces the process by the built program (bin/<name>)
// with the arguments, run through the emulator of a cross build (none in a
// native one). Returns only by _exit(127) when the program cannot start.
[[noreturn]] void ExecBuiltProgram(const std::string& name, const std::vector<std::string>& args);

// Whether the tests and the programs run under the emulator of a cross build
// (qemu-user for arm64), which handles the host's fault signals itself.
inline bool RunsUnderEmulator() { return !std::vector<std::string>{PRACTICUM_EMULATOR}.empty(); }

// Whether this build runs under AddressSanitizer, whose operator new ends a
// program that asks for too much memory itself.
constexpr bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The drawing calls of an SVG document written by the file driver.
std::vector<raster::DrawCall> ParseSvgCalls(const std::string& svg);

// The palette index of an SVG colour such as "#5555FF", or -1.
int PaletteIndex(const std::string& hex);

// The settings of an ordinary cooked terminal, as a shell leaves it: for the
// pseudo-terminals that play the user's terminal.
termios CookedTerminalSettings();
// Whether two terminal modes agree in their input, output, control and local
// flags: how a test sees that a program left the terminal as it found it.
bool SameTerminalMode(const termios& a, const termios& b);

// Expected drawing calls, for comparing with what a run drew.
raster::DrawCall LineCall(int x1, int y1, int x2, int y2, int colour);
raster::DrawCall TextCall(int x, int y, std::string text, int colour);
raster::DrawCall PixelCall(int x, int y, int colour);
raster::DrawCall DiscCall(int x, int y, int radius, int outline, int fill);

}  // namespace testing_support

namespace raster {
// A drawing call in test failure messages: kind, coordinates, colours, text.
void PrintTo(const DrawCall& call, std::ostream* out);
}  // namespace raster
