// The one way a program ends on a fault: the run-time error message and the
// exit code. The number model raises its faults here itself.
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

// Installs the handlers for SIGINT and the terminating signals. Called once
// at program start.
void InstallFaultHandlers();

}  // namespace screen
