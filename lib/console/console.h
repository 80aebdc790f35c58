// The text console every dialogue runs on: prompts, number reading and the key
// wait. Standard input a terminal: raw mode with a line editor of our own
// (echo, Backspace, Esc, Enter; at most 126 characters), the echo on that
// terminal even when standard output goes elsewhere. Standard input a pipe or
// file: lines as they come, nothing echoed, the end of input reads as 0.
// Texts are UTF-8; they are written as CP866 where the locale asks for it.
// The console sits above the terminal and below graph: the chart reaches the
// key wait only through the hook offered here.
#pragma once

#include <cstdint>
#include <string_view>

#include "numbers/real.h"

namespace screen {

// Clears the screen and homes the cursor (only when standard output is a
// terminal).
void ClearScreen();
// Writes the text without a line end.
void WriteText(std::string_view text);
// Writes the text and a line end.
void WriteLine(std::string_view text);
// The next number of the input, as a 16-bit signed integer; a malformed token
// is run-time error 106.
std::int16_t ReadInteger();
// The next number of the input, as a Real; a malformed token is 106, a value
// beyond the Real range the program's range error (205, or 106 in curvefit).
Real ReadReal();
// Waits for one key (a function or cursor key is consumed whole). The key
// wait hook comes first (the open chart is written to its --save files or
// shown); when it took the key itself, or input is not a terminal, returns
// at once.
void WaitKey();

// Called by WaitKey before it waits: true when the key was waited for (or
// none is wanted) there. Set once, by the graphics layer.
using KeyWaitHook = bool (*)();
void SetKeyWaitHook(KeyWaitHook hook);

// For a driver's own key wait: when standard input is a terminal (or a driver
// has opened the controlling terminal), waits up to timeoutMs (negative: for
// ever) for one key there and consumes it whole; true when a key came. Ctrl+C
// is the Break. False at once when there is no terminal to type on.
bool PollTerminalKey(int timeoutMs);

// The run-time error of a typed real beyond the Real range (set once at
// start-up; 205 unless the program says otherwise).
void SetRealRangeError(int code);

}  // namespace screen
