// The one way a program ends on a fault: the run-time error message, the exit
// code, and the floating-point traps that turn arithmetic faults into it.
// Codes: 106 malformed number, 200 division by zero, 205 overflow, 207 invalid
// operation. This is the lowest layer: the layers above (the terminal, the
// chart) take part in a way out only through the two hooks it offers.
#pragma once

namespace screen {

// Writes "Runtime error NNN at SSSS:OOOO." and a line end on standard output
// and exits with the code. The location is the caller's address relative to
// the program's load base, so the same fault at the same place gives the
// same location on every run. Never returns.
[[noreturn]] void RunError(int code);
// The same for a fault at the given code address (a trapped instruction).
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

// Unmasks the x87 and SSE division-by-zero, overflow and invalid-operation
// exceptions and installs the handler for SIGFPE. Called once at program
// start.
void InstallFaultHandlers();

// While one of these lives, the floating-point traps are off and the flags
// raised meanwhile are discarded: for library calls (number parsing and
// printing, image encoding) that raise flags in normal work.
class TrapsOff {
public:
    TrapsOff();
    ~TrapsOff();
    TrapsOff(const TrapsOff&) = delete;
    TrapsOff& operator=(const TrapsOff&) = delete;

private:
    alignas(16) unsigned char saved_[32];
};

}  // namespace screen
