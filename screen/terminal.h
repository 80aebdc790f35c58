// The process's terminal side: raw mode for the line editor and the key wait
// (standard input's, or the controlling terminal's for a driver that talks to
// the terminal; restored on every way out), and the one output buffer the
// console and the error path write through, converted to CP866 where the
// locale's codeset asks for it.
#pragma once

#include <string_view>

namespace screen::terminal {

// Reads the locale's codeset and, when standard input is a terminal, puts it
// in raw mode. Called once at program start.
void Start();
// Puts the terminal back as it was. Safe to call from a signal handler and
// more than once.
void Restore();

bool InputIsTerminal();
bool OutputIsTerminal();
// "\r\n" while the terminal is raw (output post-processing is off), else "\n".
std::string_view LineEnd();
// Whether console text is converted to CP866.
bool UsesCp866();

// Buffers UTF-8 text for standard output.
void Write(std::string_view utf8);
// Writes out what is buffered.
void Flush();

// One byte of the keyboard (standard input, or the controlling terminal while
// it is open; bytes given back by Unread come first): the byte, kTimeout when
// none came within timeoutMs (negative: wait for ever), or kEnd at the end of
// input.
constexpr int kTimeout = -1;
constexpr int kEnd = -2;
int ReadByte(int timeoutMs);
// Gives back bytes read ahead of their time (keys typed among a terminal's
// answers to a query), for the following ReadByte calls.
void Unread(std::string_view bytes);

// The controlling terminal (/dev/tty), for a driver that talks to the
// terminal itself, e.g. while standard input is a pipe. Opened in raw mode
// (unless it is standard input, raw already), restored by Restore() and by
// CloseControllingTerminal(); while it is open, ReadByte reads the keys from
// it. Returns its descriptor, or -1 when the program has none.
int OpenControllingTerminal();
void CloseControllingTerminal();
// Whether keys can be waited for: standard input is a terminal, or the
// controlling terminal is open.
bool KeysAreTyped();

}  // namespace screen::terminal
