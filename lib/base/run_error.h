// The one way a program ends on a fault: the run-time error message and the
// exit code. The number model raises its faults here itself.
// Codes: 106 malformed number, 200 division by zero, 205 overflow, 207 invalid
// operation. This is the lowest layer: the layers above (the terminal, the
// chart, the program) take part in a way out only through the hooks it
// offers.
#pragma once

#include <string>
#include <string_view>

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

// Ends the program with the given exit code after the terminal hook (and,
// for a code other than 0, the failure hook, told the reason); nothing is
// written. Never returns.
[[noreturn]] void ExitProgram(int code, std::string_view reason = {});

// What the layers above do on a way out, each hook set once at start-up by
// its layer. The chart hook runs on a run-time error before its message (the
// open chart shown as it stands); the terminal hook runs on every way out
// (output written out, the terminal put back). Either may be unset.
using ExitHook = void (*)();
void SetChartExitHook(ExitHook hook);
void SetTerminalExitHook(ExitHook hook);

// A run that ends with an exit code other than 0, as the failure hook hears
// of it: the code and, for a run-time error, the lines it wrote (the message
// on standard output and the explanation, each without its line end; empty
// for any other way out). The reason is what the way out says of why, in
// UTF-8, for the files that record failures: the line of a refusal or of
// what the environment failed to do (empty for a run-time error, whose
// explanation the layers above put in their own words, and for memory that
// ran out, when nothing more is made).
struct RunFailure {
    int exitCode = 0;
    std::string_view message;
    std::string_view explanation;
    std::string_view reason;
};
// Runs last, once, on every way out with an exit code other than 0 (a
// run-time error, ExitProgram with such a code), after the terminal hook and
// the messages: what the run leaves of its files. It must not end the
// program; memory may have run out, so it should not allocate when it has
// nothing to write.
using FailureHook = void (*)(const RunFailure& failure);
void SetFailureHook(FailureHook hook);

// The line that explains a run-time error in the user's terms (what the
// program was doing, which typed value caused it), asked for before the
// other hooks run: bytes in the locale's code set without a line end, or ""
// for none. Set once at start-up by the program layer; it must not fault.
using ExplanationHook = std::string (*)(int code);
void SetExplanationHook(ExplanationHook hook);

}  // namespace base
