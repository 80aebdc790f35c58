// The text console every dialogue runs on: prompts and number reading.
// Standard input a terminal: raw mode with a line editor of our own (echo,
// Backspace, Esc, Enter; at most 126 characters, a bell for more), the echo
// and the prompts on that terminal even when standard output goes
// elsewhere. Standard input a pipe or file: lines as they come, nothing
// echoed, the end of input reads as 0; a read that fails ends the program
// with a message and exit code 1. A dumb terminal (TERM=dumb) gets no escape
// sequences: the line is erased with backspaces and the screen is not
// cleared. Texts are UTF-8; they are written as CP866 where the locale asks
// for it.
// The console sits above the terminal and below graph, whose key wait reads
// its key with PollTerminalKey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/real.h"

namespace console {

// Builds the console on what the terminal found standard input to be: the
// line editor at a terminal, lines of a pipe or file otherwise. realRangeError
// is the run-time error of a typed real beyond the Real range (205, or 106 in
// curvefit). Called once by program start-up, after the terminal's Start and
// before anything is read.
void StartConsole(int realRangeError);

// Clears the screen and homes the cursor (only when standard output is a
// terminal that is not dumb).
void ClearScreen();
// Writes the text without a line end; with standard output redirected and
// the keys typed at a terminal, on that terminal as well.
void WriteText(std::string_view text);
// Writes the text and a line end.
void WriteLine(std::string_view text);
// The next number of the input, as a 16-bit signed integer; a malformed token
// is run-time error 106.
std::int16_t ReadInteger();
// The next number of the input, as a Real; a malformed token is 106, a value
// beyond the Real range the program's range error (205, or 106 in curvefit).
numbers::Real ReadReal();
// The key wait of graph and of its drivers: when standard input is a
// terminal (or a driver has opened the controlling terminal), waits up to
// timeoutMs (negative: for ever) for one key there and consumes it whole (a
// function or cursor key, a UTF-8 character); true when a key came. Ctrl+C is
// the Break. False at once when there is no terminal to type on.
bool PollTerminalKey(int timeoutMs);

// A typed value the program does not take: the line that says why on
// standard output, then the end of the run with exit code 2, the line its
// reason for the files that record failures.
[[noreturn]] void RefuseValue(std::string_view why);

// Why the last read refused its number (error 106, or the range error of a
// real), for the line that explains the run-time error: the token quoted and
// what a number looks like, in the locale's code set. "" when no read has
// refused one.
std::string RefusedNumberExplanation();
// The same in UTF-8 whatever the locale, for the files that record the
// failure: the token's bytes that are no UTF-8 character shown as \xHH.
std::string RefusedNumberReason();

// The token as the explanation quotes it: in « », at most its first 64 bytes
// (then "..."), a byte that does not print as \xHH. The token is in the
// locale's code set, and so is the result.
std::string QuotedToken(std::string_view token);

}  // namespace console
