// The text console every dialogue runs on: prompts, and the reading of named
// values. Standard input a terminal (or the web page's keys): raw mode with
// the line editor (line_editor.h), the echo and the prompts on that terminal
// even when standard output goes elsewhere; a malformed number, one beyond
// the Real range, a line that lost characters and a refusal of one typed
// value are said on the screen and that value is asked for again, what was
// typed ahead discarded. Standard input a pipe or file (or the values of a
// replayed run): lines as they come, nothing echoed, the end of input reads
// as 0; a malformed number is the run-time error, a refused value ends the
// run with its message and exit code 2, and a read that fails ends the
// program with a message and exit code 1. At a terminal prompts and messages are broken between words to fit
// its width; piped output is written as it is. A dumb terminal (TERM=dumb)
// gets no escape sequences. Texts are UTF-8; they are written as CP866 where
// the locale asks for it. The console keeps the record of the dialogue (each
// question and the values accepted for it), and the text written after it
// that must stay on the screen until the run ends.
// The console sits above the terminal and below graph, whose key wait reads
// its key with PollTerminalKey and whose drivers that clear the screen have
// that text written again with WriteLastingTextAgain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_record.h"
#include "console/line_editor.h"
#include "numbers/real.h"

namespace console {

// The exit code of a refused value (the refusal's line is the reason of the
// run's way out, base::RunFailure).
inline constexpr int kRefusalExitCode = 2;

// What the console runs on: the process's terminal (terminal.h), or a
// test's. Its keyboard side is the line editor's.
class ConsoleTerminal : public virtual KeyboardTerminal {
public:
    // Whether lines are typed (standard input a terminal, or the web page's
    // keys): they come through the line editor, and a value refused is
    // asked for again.
    virtual bool LinesAreTyped() = 0;
    virtual bool OutputIsTerminal() = 0;
    virtual bool ErrorShownAtTerminal() = 0;
    // Whether the echo shares standard output (so the prompts stand on the
    // same screen as the echo).
    virtual bool EchoSharesOutput() = 0;
    // UTF-8 text for standard output, written in the locale's code set.
    virtual void Write(std::string_view utf8) = 0;
    virtual void Flush() = 0;
    // Bytes in the locale's code set on standard error, after what standard
    // output holds.
    virtual void WriteError(std::string_view bytes) = 0;
    // Reads what a piped standard input holds (terminal::ReadInput).
    virtual std::ptrdiff_t ReadInput(char* buffer, std::size_t size) = 0;
    // Drops the keys typed ahead (terminal::DiscardTypedAhead).
    virtual void DiscardTypedAhead() = 0;
    virtual std::string InLocale(std::string_view utf8) = 0;
    // Whether a key can be waited for (terminal::KeysAreTyped).
    virtual bool KeysCanBeAwaited() = 0;
    // Ends the program as Ctrl+C does; does not return.
    virtual void Break() = 0;
};

// Where piped lines come from: fills the buffer as terminal::ReadInput does
// (the byte count, 0 at the end of the input, -1 with errno set when the
// read failed).
using InputSource = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

struct ConsoleSettings {
    std::string_view program;  // the name the notes on standard error begin with
    int realRangeError = 205;  // of a typed real beyond the Real range (205, or 106 in curvefit)
    // The input instead of standard input (the values of a replayed run),
    // read exactly as a pipe is, whatever standard input is; none: standard
    // input.
    InputSource input = nullptr;
    // Called after each value the dialogue accepts, once it is in the
    // record (for a page that follows the run's record); none: nothing.
    std::function<void()> accepted = nullptr;
};

// Builds the console on what the terminal found standard input to be (or on
// the settings' input): the line editor at a terminal, lines of a pipe or
// file otherwise. Called once by program start-up, after the terminal's
// Start and before anything is read.
void StartConsole(const ConsoleSettings& settings);
// The same on another terminal (a test's), which must outlive the console's
// use of it.
void StartConsole(ConsoleTerminal& terminal, const ConsoleSettings& settings);

// Clears the screen and homes the cursor (only when standard output is a
// terminal that is not dumb). What standard output was given before stays
// cleared: WriteLastingTextAgain does not bring it back.
void ClearScreen();
// Writes the text without a line end; with standard output redirected and
// the keys typed at a terminal, on that terminal as well.
void WriteText(std::string_view text);
// Writes the text and a line end.
void WriteLine(std::string_view text);

// A refusal of one typed value, checked as soon as it is read: the message
// that refuses it (UTF-8, one line), or "" when the value is taken.
using IntegerCheck = std::function<std::string(std::int16_t)>;
using RealCheck = std::function<std::string(numbers::Real)>;

// The next number of the input, the value of the given name ("n", "X[46]",
// "h"), as a 16-bit signed integer or a Real. A malformed token is run-time
// error 106, a real beyond the Real range the program's range error; a value
// the check refuses is the check's message and exit code 2. At the keyboard
// each of these, and a line that lost characters, is said and the value
// asked for again.
std::int16_t ReadInteger(std::string_view name, const IntegerCheck& check = nullptr);
numbers::Real ReadReal(std::string_view name, const RealCheck& check = nullptr);

// The dialogue so far, in order: each question as the dialogue showed it
// (the prompt's text, written in one piece or several, without its line
// end) and the values accepted for it, each as the token typed (a value the
// end of input answered, as 0), a value asked again recorded as typed the
// last time. UTF-8.
std::vector<base::DialogueAnswer> DialogueTranscript();

// Writes the program's name, the note and a line end on standard error, in
// the locale's code set and, when standard error is a terminal, broken
// between words at its width.
void WriteNote(std::string_view utf8);
// Writes a note for each value read so far that was typed as a number other
// than 0 but is stored as 0, being below the smallest Real.
void NoteValuesStoredAsZero();

// For a driver that has just wiped the screen to show the chart on it (the
// cursor at the start of a row, what stood above it gone): writes again what
// the run has said that must stay there, in the order it was first written.
// That is every note (WriteNote: a run goes on from it, and reading it is up
// to the person), and what standard output was given after the last value
// of the dialogue was read (the run's results, such as the errors of the
// methods) unless ClearScreen came since. The dialogue itself is not
// repeated. Each goes again to the stream it went to only when that stream
// is the screen: a note in a file, or output in one, is not written twice.
void WriteLastingTextAgain();

// The key wait of graph and of its drivers: when standard input is a
// terminal (or a driver has opened the controlling terminal), waits up to
// timeoutMs (negative: for ever) for one key there and consumes it whole (a
// function or cursor key, a UTF-8 character); true when a key came. Ctrl+C is
// the Break, Ctrl+Z stops the program as in the dialogue. False at once when
// there is no terminal to type on.
bool PollTerminalKey(int timeoutMs);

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

// A line for standard error (bytes in the locale's code set) as it is to be
// written: broken between words at the terminal's width when standard error
// is a terminal, as it is otherwise.
std::string ForErrorStream(std::string_view bytes);
// Writes such a message (lines in the locale's code set) on standard error,
// broken as ForErrorStream breaks it: the messages before the dialogue and
// after it, which no prompt precedes on their row.
void WriteErrorMessage(std::string_view bytes);

}  // namespace console
