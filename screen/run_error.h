// The one way a program ends on a fault: the run-time error message, the exit
// code, and the floating-point traps that turn arithmetic faults into it.
// Codes: 106 malformed number, 200 division by zero, 205 overflow, 207 invalid
// operation. Every way out restores the terminal first and, when a chart is
// open, writes its --save files as the screen showed it.
#pragma once

namespace screen {

// Writes "Runtime error NNN at SSSS:OOOO." and a line end on standard output
// and exits with the code. Never returns.
[[noreturn]] void RunError(int code);

// Ends the program with the given exit code after restoring the terminal;
// nothing is written. Never returns.
[[noreturn]] void ExitProgram(int code);

// Unmasks the x87 and SSE division-by-zero, overflow and invalid-operation
// exceptions and installs the handlers for SIGFPE, SIGINT and the
// terminating signals. Called once at program start.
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
