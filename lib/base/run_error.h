// The one way a program ends on a fault: the run-time error message and the
// exit code. The number model raises its faults here itself.
// Codes: 106 malformed number, 200 division by zero, 205 overflow, 207 invalid
// operation. This is the lowest layer: the layers above (the terminal, the
// chart, the program) take part in a way out only through the hooks it
// offers.
#pragma once

#include <string>

namespace base {

// The exit code of a run the environment stopped: a file that cannot be
// written, a display that went away, an input that cannot be read, memory
// that ran out. (The graphics error of a program with no way to show its
// chart is code 1 as well.)
inline constexpr int kStoppedExitCode = 1;

// Writes "Runtime error NNN at SSSS:OOOO." and a line end on standard output,
// then the explanation hook's line and a line end on standard error, and
// exits with the code. The location is the caller's address relative to
// the program's load base, so the same fault at the same place gives the
// same location on every run. Never returns.
[[noreturn]] void RunError(int code);
// The same for a fault at the given code address (the number model gives the
// address of the operation's caller).
[[noreturn]] void RunErrorAt(int code, const void* where);

// Ends the program with the given exit code after the terminal hook; nothing
// is written. Never returns.
[[noreturn]] void ExitProgram(int code);

// What the layers above do on a way out, each hook set once at start-up by
// its layer. The chart hook runs on a run-time error before its message (the
// open chart delivered as it stands); the terminal hook runs on every way out
// (output written out, the terminal put back). Either may be unset.
using ExitHook = void (*)();
void SetChartExitHook(ExitHook hook);
void SetTerminalExitHook(ExitHook hook);

// The line that explains a run-time error in the user's terms (what the
// program was doing, which typed value caused it), asked for before the
// other hooks run: bytes in the locale's code set without a line end, or ""
// for none. Set once at start-up by the program layer; it must not fault.
using ExplanationHook = std::string (*)(int code);
void SetExplanationHook(ExplanationHook hook);

}  // namespace base
