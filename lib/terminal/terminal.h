// The process's terminal, behind a small interface so that another platform's
// terminal can take its place: raw mode for the line editor and the key wait
// (standard input's, or the controlling terminal's for a driver that talks to
// the terminal; put back on every way out), the one output buffer the console
// writes through, the echo, the keys, the window width, and the Break. Every
// call of the operating system on a terminal is made here. Text is UTF-8 in
// the program and written in the locale's code set (CP866 where it asks).
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// The exit code of the Break (Ctrl+C).
constexpr int kBreakExitCode = 255;

// Reads the locale's code set, puts standard input in raw mode when it is a
// terminal, and installs the handlers of Ctrl+C, of a window resize, of job
// control (a stop gives the terminal back, a continue takes raw mode
// again) and of every signal that ends a process (one ignored when the
// program started stays ignored, as nohup wants; SIGXFSZ is ignored, so a
// file-size limit fails the write instead). Called once, first, by program
// start-up.
void Start();
// Puts the terminal back as it was. Async-signal-safe; safe to call more
// than once.
void Restore();
// What every way out of the program does to the terminal: writes out what
// standard output holds, then Restore().
void Finish();

// While one lives, the signals that would end the program wait, and act as
// soon as it is gone: the --save files are put in place meanwhile. The
// faults of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
// are not blocked, so a real fault still puts the terminal back and ends the
// program; such a signal sent by another process (kill -SEGV) waits in its
// handler instead and is raised again at the end. SIGKILL and SIGSTOP
// cannot be held. (Before Start() no handler lets a sent fault wait.)
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    [[maybe_unused]] sigset_t saved_;  // the mask to restore (the web page's terminal has none)
};

bool InputIsTerminal();
bool OutputIsTerminal();
// Whether standard error is a terminal: a person reads it, and is told what
// was saved.
bool ErrorIsTerminal();
// Whether what standard error takes is shown at a terminal as it comes (a
// terminal, or the web page's, which tells what was saved in its own way),
// so that a message there is broken between words at its width.
bool ErrorShownAtTerminal();
// Whether the terminal says it is dumb (TERM=dumb): it gets no escape
// sequences, neither to clear or edit nor to ask it anything.
bool IsDumb();
// Whether text of the program is converted to CP866.
bool UsesCp866();
// The program's own UTF-8 text in the locale's code set: a character CP866
// lacks becomes "?".
std::string InLocale(std::string_view utf8);

// Buffers UTF-8 text for standard output.
void Write(std::string_view utf8);
// Writes out what is buffered.
void Flush();
// The errno value of the first write to standard output that failed (a full
// disk, a closed pipe), or 0.
int OutputError();
// Writes bytes already in the locale's code set on standard error at once,
// after what standard output holds.
void WriteError(std::string_view bytes);

// Writes bytes as they are (typed characters, editing sequences) on the
// terminal the keys are typed at: through standard output's buffer when that
// is the same terminal, else straight to that terminal.
void Echo(std::string_view bytes);
// Whether the echo shares standard output (so the prompts stand on the same
// screen as the echo).
bool EchoSharesOutput();
// The width of the keyboard's terminal in columns (of standard output's
// when standard input is no terminal), read again after each resize; 80 when
// it cannot be told.
int Columns();

// Ends the program as Ctrl+C does: what standard output holds, then "^C" and
// a line end, the terminal put back, exit code 255. Async-signal-safe.
[[noreturn]] void Break();

// One byte of the keyboard (standard input, or the controlling terminal while
// it is open; bytes given back by Unread come first): the byte, kTimeout when
// none came within timeoutMs (negative: wait for ever), kEnd at the end of
// input, or kFailed when reading failed (errno says why; EIO for a job that
// may no longer read its terminal). A wait without limit also ends with
// kResumed when the program has been stopped and continued since the last
// read (the terminal is raw again; the screen may want its line again).
constexpr int kTimeout = -1;
constexpr int kEnd = -2;
constexpr int kFailed = -3;
constexpr int kResumed = -4;
int ReadByte(int timeoutMs);
// Gives back bytes read ahead of their time (keys typed among a terminal's
// answers to a query), for the following ReadByte calls.
void Unread(std::string_view bytes);
// Drops what was typed ahead: the bytes given back, what the keyboard's
// terminal holds unread, and what still arrives within a moment (the rest
// of a paste). On the web page: the keys typed ahead and the rest of a
// replayed link, which stops there.
void DiscardTypedAhead();
// Stops the program as Ctrl+Z stops a job in cooked mode: the terminal given
// back, every process of the group stopped; once continued, the terminal is
// raw again and the next wait for a key ends with kResumed. Where nothing can
// stop the program (an orphaned process group, as without a shell's job
// control, or SIGTSTP ignored when the program started) it goes on at once.
void Suspend();
// Reads what standard input holds (a pipe or file) into the buffer, waiting
// for it; the byte count, 0 at the end of input, or -1 when reading failed
// (errno says why: EIO, EISDIR for a folder).
std::ptrdiff_t ReadInput(char* buffer, std::size_t size);

// The controlling terminal (/dev/tty), for a driver that talks to the
// terminal itself, e.g. while standard input is a pipe. Opened in raw mode
// (unless it is standard input, raw already), put back by Restore() and by
// CloseControllingTerminal(); while it is open, ReadByte reads the keys from
// it. False when the program has none.
bool OpenControllingTerminal();
void CloseControllingTerminal();
// Writes the bytes to the open controlling terminal as they are; a terminal
// that has gone takes nothing.
void WriteControllingTerminal(std::string_view bytes);
// Whether keys can be waited for: standard input is a terminal, or the
// controlling terminal is open.
bool KeysAreTyped();

// Late answers. The terminal is asked queries whose answers end with the
// device attributes reply (AskGraphicsSupport, terminal_answers.h). From
// ExpectAttributesReply, called before the queries go out, until
// AttributesReplyRead, called once that reply has been read, the reply is
// owed: before the controlling terminal is closed or the terminal is given
// back (Restore), whatever arrives on it is read and dropped until the reply
// has come, or patienceMs after ExpectAttributesReply at most. So an answer
// that comes after the time limit (a slow link) is left neither for the
// shell nor for the next key read.
void ExpectAttributesReply(int patienceMs);
void AttributesReplyRead();

// Whether the environment variable is set to something not empty.
bool VariableIsSet(const char* name);

// The name of the locale the character type comes from: the first of LC_ALL,
// LC_CTYPE and LANG that is set to something not empty, else "".
std::string_view CharacterLocaleName();
// Whether a locale of that name may use a code set other than UTF-8 or
// ASCII, so that it must be loaded to learn which. Not for "", "C", "POSIX"
// or a name whose code set reads UTF-8 (in any case, with or without the
// hyphen): loading the locale costs more than the rest of a short run.
bool LocaleNeedsLoading(std::string_view name);

}  // namespace terminal
