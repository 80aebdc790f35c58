// The terminal on a POSIX system: termios raw mode, the descriptors of
// standard input and output and of /dev/tty, the signal handlers that put the
// terminal back (and, for job control, take raw mode again), and the CP866
// conversion of the console.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/write_all.h"
#include "terminal/terminal_answers.h"
#include "text/utf8.h"

namespace terminal {
namespace {

using base::WriteAll;

constexpr int kDefaultColumns = 80;
// How long typed-ahead keys are read and dropped once they stop coming (the
// rest of a paste still on its way), and at most.
constexpr int kTypedAheadQuietMs = 50;
constexpr int kTypedAheadLongestMs = 2000;

// A terminal put in raw mode, its mode before and the raw one. raw is read by
// the signal handlers, so it is set only once saved is complete; stopped
// marks a raw mode given back while the program is stopped.
struct RawMode {
    int fd = -1;
    termios saved{};
    termios rawSettings{};
    volatile std::sig_atomic_t raw = 0;
    volatile std::sig_atomic_t stopped = 0;
};

// Standard output's buffer: a fixed array, so that the Break, in a signal
// handler too, can write out what it holds. used grows only after the bytes
// below it are in place; written counts those at its front already written
// out, so that a flush cut short by a signal resumes where it stood.
struct OutputBuffer {
    static constexpr std::size_t kSize = 8192;
    char bytes[kSize];
    volatile std::sig_atomic_t used = 0;
    volatile std::sig_atomic_t written = 0;
    volatile std::sig_atomic_t error = 0;  // of the first write that failed
};

// The device attributes reply the terminal still owes (ExpectAttributesReply).
// Read by the signal handlers too, so owed is set only once the deadline is.
struct OwedReply {
    timespec deadline{};  // CLOCK_MONOTONIC
    volatile std::sig_atomic_t owed = 0;
};

struct TerminalState {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool errorIsTerminal = false;
    bool jobControl = false;  // SIGTSTP has our handler
    RawMode keyboard;         // standard input
    RawMode tty;              // the controlling terminal while a driver has it open
    int echo = -1;            // where the echo goes when it does not share standard output
    bool echoSharesOutput = false;
    int columns = 0;     // 0: to be read again
    std::string unread;  // bytes given back by Unread, returned first
    iconv_t toCp866 = reinterpret_cast<iconv_t>(-1);
    OutputBuffer output;
    OwedReply owedReply;
};

TerminalState& State() {
    static TerminalState state;
    return state;
}

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;  // continued since the last wait for a key

// Raw mode of the terminal at fd, for the line editor and the key wait (and
// for a terminal's answers to a query, which arrive byte by byte, unechoed).
bool EnableRawMode(RawMode& mode, int fd) {
    termios raw{};
    if (tcgetattr(fd, &raw) != 0) return false;
    mode.saved = raw;
    mode.fd = fd;
    // Input: no Break signal, no CR to NL mapping (Enter arrives as CR), no
    // parity check, no stripping of the eighth bit (UTF-8), no XON/XOFF flow
    // control (Ctrl+S and Ctrl+Q reach the editor, which ignores them).
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // Output: post-processing stays on and a line end is written as CR LF,
    // so every line, whoever writes it (the console, a message on standard
    // error), ends at column 0.
    raw.c_oflag |= OPOST | ONLCR;
    // Eight-bit characters.
    raw.c_cflag |= CS8;
    // Local: no echo (the editor echoes; a terminal's answers must not
    // appear), no canonical lines (the editor builds them), no Ctrl+V
    // literal-next, no signals from Ctrl+C or Ctrl+Z (the editor and the key
    // wait turn Ctrl+C into the Break).
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, without a timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    mode.rawSettings = raw;
    if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
    mode.raw = 1;
    return true;
}

void RestoreMode(RawMode& mode) {
    if (!mode.raw) return;
    mode.raw = 0;
    tcsetattr(mode.fd, TCSADRAIN, &mode.saved);
}

// The milliseconds from now to the time on the monotonic clock, at least 0.
// Async-signal-safe.
int MillisecondsUntil(const timespec& time) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left =
        (static_cast<long long>(time.tv_sec) - now.tv_sec) * 1000 + (time.tv_nsec - now.tv_nsec + 999999) / 1000000;
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads and drops what arrives on the controlling terminal until the owed
// device attributes reply has come or its patience has run out: the answers
// before it, and keys typed among them, which cannot be told from the
// answers' own bytes once cut off. One byte at a time, so that nothing after
// the reply is taken. Async-signal-safe.
void DropOwedAnswers(TerminalState& s) {
    if (!s.owedReply.owed) return;
    s.owedReply.owed = 0;
    if (s.tty.fd < 0) return;
    AttributesReplyEnd end;
    for (;;) {
        pollfd answers{s.tty.fd, POLLIN, 0};
        const int ready = poll(&answers, 1, MillisecondsUntil(s.owedReply.deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(answers.revents & POLLIN)) return;
        unsigned char byte = 0;
        const ssize_t got = ::read(s.tty.fd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || end.Feed(byte)) return;
    }
}

// Whether the descriptor is the same terminal as standard input.
bool IsStandardInput(int fd) {
    struct stat input {
    }, other{};
    return fstat(STDIN_FILENO, &input) == 0 && fstat(fd, &other) == 0 && S_ISCHR(input.st_mode) &&
           input.st_rdev == other.st_rdev;
}

// Where the echo goes when standard output is elsewhere: the keyboard's
// terminal opened for writing (standard input may be open for reading only).
int OpenEchoTerminal() {
    const char* name = ttyname(STDIN_FILENO);
    const int fd = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : STDIN_FILENO;
}

std::string ToCp866(iconv_t cd, std::string_view utf8) {
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // A character CP866 lacks becomes "?"; skip the rest of its bytes.
        *outPtr++ = '?';
        --outLeft;
        ++in;
        --inLeft;
        while (inLeft > 0 && text::IsContinuationByte(static_cast<unsigned char>(*in))) {
            ++in;
            --inLeft;
        }
    }
    out.resize(out.size() - outLeft);
    return out;
}

// Writes the bytes on standard output, noting the first failure.
void WriteOut(OutputBuffer& output, const char* bytes, std::size_t size) {
    const int error = WriteAll(STDOUT_FILENO, bytes, size);
    if (error != 0 && output.error == 0) output.error = error;
}

// Every catchable signal held while it lives, for the few instructions of a
// piece of the flush: what a handler would see is consistent again by the
// time it runs. (Not EndingSignalsHeld, whose wait for sent faults is the
// saver's over the renames, during which a message may be flushed; nothing
// in that piece can fault.)
class AllSignalsHeld {
public:
    AllSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &saved_);
    }
    ~AllSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The most a piece of the flush writes: what a pipe that polls writable
// takes at once without blocking.
constexpr std::size_t kFlushPiece = PIPE_BUF;

// Writes out what the buffer holds and has not written yet, then empties it.
// The Break flushes from its signal handler before it ends the program, and
// may interrupt a flush here: so each piece is written and counted with the
// signals held, and a handler always resumes after the last byte written,
// never writing one twice. The wait until the descriptor takes more (a full
// pipe, a stopped terminal) is made with the signals let through, so that
// Ctrl+C and kill still end a program whose output is stuck. A failure is
// noted and drops the rest. Async-signal-safe.
void FlushOutput(OutputBuffer& output) {
    while (output.written < output.used) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&out, 1, -1) < 0 && errno == EINTR) continue;
        const AllSignalsHeld held;
        const auto start = static_cast<std::size_t>(output.written);
        const std::size_t size = std::min(static_cast<std::size_t>(output.used) - start, kFlushPiece);
        const ssize_t got = ::write(STDOUT_FILENO, output.bytes + start, size);
        if (got > 0) {
            output.written = static_cast<std::sig_atomic_t>(start + static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            if (output.error == 0) output.error = got == 0 ? EIO : errno;
            output.written = output.used;
        }
    }
    const AllSignalsHeld held;
    output.used = 0;
    output.written = 0;
}

void Append(OutputBuffer& output, std::string_view bytes) {
    if (static_cast<std::size_t>(output.used) + bytes.size() > OutputBuffer::kSize) FlushOutput(output);
    if (bytes.size() > OutputBuffer::kSize) {
        WriteOut(output, bytes.data(), bytes.size());
        return;
    }
    std::memcpy(output.bytes + output.used, bytes.data(), bytes.size());
    std::atomic_signal_fence(std::memory_order_release);
    output.used = static_cast<std::sig_atomic_t>(output.used + bytes.size());
}

// The Break: what standard output holds, "^C" (unless the terminal has
// echoed it already) and a line end, the terminal put back, exit code 255.
// Async-signal-safe.
[[noreturn]] void EndWithBreak(bool caretEchoed) {
    static constexpr std::string_view kBreakLine = "^C\n";
    const std::string_view line = caretEchoed ? kBreakLine.substr(2) : kBreakLine;
    FlushOutput(State().output);
    WriteAll(STDOUT_FILENO, line.data(), line.size());
    Restore();
    _exit(kBreakExitCode);
}

// Whether the terminal at standard output has just echoed the Ctrl+C that
// sent the signal itself, as "^C" (a cooked terminal with ECHOCTL).
bool TerminalEchoedBreak(const siginfo_t* info) {
    termios mode{};
    return info->si_code == SI_KERNEL && tcgetattr(STDOUT_FILENO, &mode) == 0 &&
           (mode.c_lflag & (ECHO | ECHOCTL)) == (ECHO | ECHOCTL);
}

// Ctrl+C arriving as a signal (the terminal not raw, or a kill): the Break,
// its "^C" on the screen once.
void OnInterrupt(int, siginfo_t* info, void*) { EndWithBreak(TerminalEchoedBreak(info)); }

void OnResize(int) { resized = 1; }

// Any other ending signal: put the terminal back, then end as the signal
// would have ended the program. SIGPIPE is among them: standard output a
// pipe whose reader has gone ("program | head -1") ends the program at its
// next write, and a terminal at standard input must not stay raw.
void OnFatalSignal(int signal) {
    Restore();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// The faults of the program itself: they have a handler even when they were
// ignored at the start, as ignoring them cannot work. They are never held
// (EndingSignalsHeld): a real fault must end the program at once.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Every other signal whose default action ends the process, but SIGINT (the
// Break), SIGXFSZ (ignored) and the real-time signals (added when
// installing); SIGKILL and SIGSTOP cannot be caught.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGTRAP,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// While the --save files are put in place (EndingSignalsHeld): whether a
// fault signal that another process sent waits, and the first one that did.
volatile std::sig_atomic_t sentFaultsWait = 0;
volatile std::sig_atomic_t sentFault = 0;

// Whether a fault signal came from another process (kill -SEGV), not from
// the program's own fault: sent by a call (si_code <= 0: SI_USER, SI_QUEUE,
// SI_TKILL) of a process other than this one (whose abort() and raise() are
// its own faults).
bool SentByAnotherProcess(const siginfo_t* info) { return info->si_code <= 0 && info->si_pid != getpid(); }

// A fault signal: one sent by another process while the files are put in
// place waits until they are; any other (a real fault) ends the program as
// any fatal signal does, the terminal put back.
void OnFault(int signal, siginfo_t* info, void*) {
    if (sentFaultsWait && SentByAnotherProcess(info)) {
        if (sentFault == 0) sentFault = signal;
        return;
    }
    OnFatalSignal(signal);
}

bool IgnoredAtStart(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void InstallWithInfo(int signal, void (*handler)(int, siginfo_t*, void*), int flags = 0) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The handlers that put the terminal back before a signal ends the program.
void InstallEndingHandlers() {
    // A sent fault that waits returns from its handler: the call it
    // interrupted goes on.
    for (int signal : kFaultSignals) InstallWithInfo(signal, OnFault, SA_RESTART);
    for (int signal : kEndingSignals) {
        if (!IgnoredAtStart(signal)) Install(signal, OnFatalSignal, 0);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        if (!IgnoredAtStart(signal)) Install(signal, OnFatalSignal, 0);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

// Job control. A stop (SIGTSTP: Ctrl+Z, kill -TSTP) gives the terminal back
// as it was, then stops the program as the default action would; a continue
// (after that or after SIGSTOP, which cannot be caught, whatever mode the
// shell left the terminal in) takes raw mode again and has the next wait for
// a key end with kResumed, so that the line being typed is shown again.
// Where the group is orphaned the kernel discards the stop: raw mode comes
// back at once and the line is left as it stands. Async-signal-safe.
void TakeRawModeAgain(RawMode& mode, bool evenIfRaw) {
    if (!mode.stopped && !(evenIfRaw && mode.raw)) return;
    mode.stopped = 0;
    if (tcsetattr(mode.fd, TCSADRAIN, &mode.rawSettings) == 0) mode.raw = 1;
}

void OnContinue(int) {
    const int saved = errno;
    TakeRawModeAgain(State().keyboard, true);
    TakeRawModeAgain(State().tty, true);
    resumed = 1;
    errno = saved;
}

void OnStop(int signal) {
    const int saved = errno;
    TerminalState& s = State();
    s.keyboard.stopped = s.keyboard.raw;
    s.tty.stopped = s.tty.raw;
    Restore();
    struct sigaction ours {};
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, &ours);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);  // stops here until continued; discarded in an orphaned group
    sigaction(signal, &ours, nullptr);
    TakeRawModeAgain(s.keyboard, false);
    TakeRawModeAgain(s.tty, false);
    errno = saved;
}

// The handlers of job control, unless SIGTSTP was ignored at the start (the
// program then cannot be stopped by it, as before).
void InstallJobControl() {
    TerminalState& s = State();
    if (IgnoredAtStart(SIGTSTP)) return;
    Install(SIGTSTP, OnStop, 0);
    Install(SIGCONT, OnContinue, SA_RESTART);
    s.jobControl = true;
}

// Waits until the descriptor can be read (timeoutMs negative: for ever):
// 1, 0 on the time limit, -1 with errno. A wait without limit ends early,
// with EINTR, once the program has been continued; SIGCONT is let in only
// while waiting, so that none comes between the look at the flag and the
// wait. A job in the background does not wait: its read of the terminal
// stops it, or fails where it may not stop.
int WaitForInput(int fd, int timeoutMs) {
    pollfd input{fd, POLLIN, 0};
    if (timeoutMs >= 0) return poll(&input, 1, timeoutMs);
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground >= 0 && foreground != getpgrp()) return 1;
    sigset_t block, before;
    sigemptyset(&block);
    sigaddset(&block, SIGCONT);
    sigprocmask(SIG_BLOCK, &block, &before);
    int ready = -1;
    if (resumed) {
        errno = EINTR;
    } else {
        sigset_t waiting = before;
        sigdelset(&waiting, SIGCONT);
        ready = ppoll(&input, 1, nullptr, &waiting);
    }
    const int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return ready;
}

}  // namespace

void Start() {
    TerminalState& s = State();
    if (LocaleNeedsLoading(CharacterLocaleName())) {
        std::setlocale(LC_CTYPE, "");
        const std::string codeset = nl_langinfo(CODESET);
        if (codeset == "CP866" || codeset == "IBM866") s.toCp866 = iconv_open("CP866", "UTF-8");
    }
    s.inputIsTerminal = isatty(STDIN_FILENO) == 1;
    s.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    s.errorIsTerminal = isatty(STDERR_FILENO) == 1;
    if (!IgnoredAtStart(SIGINT)) InstallWithInfo(SIGINT, OnInterrupt);
    Install(SIGWINCH, OnResize, SA_RESTART);
    InstallEndingHandlers();
    InstallJobControl();
    if (!s.inputIsTerminal) return;
    s.echoSharesOutput = IsStandardInput(STDOUT_FILENO);
    if (!s.echoSharesOutput) s.echo = OpenEchoTerminal();
    EnableRawMode(s.keyboard, STDIN_FILENO);
}

void Restore() {
    TerminalState& s = State();
    DropOwedAnswers(s);
    RestoreMode(s.tty);
    RestoreMode(s.keyboard);
}

void Finish() {
    Flush();
    Restore();
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : kFaultSignals) sigdelset(&held, fault);
    sigprocmask(SIG_BLOCK, &held, &saved_);
    sentFaultsWait = 1;
}

EndingSignalsHeld::~EndingSignalsHeld() {
    sentFaultsWait = 0;
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
    if (const int signal = sentFault) {
        sentFault = 0;
        raise(signal);
    }
}

bool InputIsTerminal() { return State().inputIsTerminal; }
bool OutputIsTerminal() { return State().outputIsTerminal; }
bool ErrorIsTerminal() { return State().errorIsTerminal; }
bool ErrorShownAtTerminal() { return State().errorIsTerminal; }
bool UsesCp866() { return State().toCp866 != reinterpret_cast<iconv_t>(-1); }

std::string InLocale(std::string_view utf8) { return UsesCp866() ? ToCp866(State().toCp866, utf8) : std::string(utf8); }

void Write(std::string_view utf8) {
    TerminalState& s = State();
    Append(s.output, UsesCp866() ? std::string_view(ToCp866(s.toCp866, utf8)) : utf8);
}

void Flush() { FlushOutput(State().output); }

int OutputError() { return State().output.error; }

void WriteError(std::string_view bytes) {
    Flush();
    WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
}

void Echo(std::string_view bytes) {
    TerminalState& s = State();
    if (s.echoSharesOutput) {
        Append(s.output, bytes);
    } else if (s.echo >= 0) {
        WriteAll(s.echo, bytes.data(), bytes.size());
    }
}

bool EchoSharesOutput() { return State().echoSharesOutput; }

int Columns() {
    TerminalState& s = State();
    if (resized) {
        resized = 0;
        s.columns = 0;
    }
    if (s.columns == 0) {
        winsize size{};
        const int fd = s.inputIsTerminal ? STDIN_FILENO : STDOUT_FILENO;
        const bool known = ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
        s.columns = known ? size.ws_col : kDefaultColumns;
    }
    return s.columns;
}

void Break() { EndWithBreak(false); }

int ReadByte(int timeoutMs) {
    TerminalState& s = State();
    if (!s.unread.empty()) {
        const unsigned char byte = static_cast<unsigned char>(s.unread.front());
        s.unread.erase(0, 1);
        return byte;
    }
    const int keys = s.tty.fd >= 0 ? s.tty.fd : STDIN_FILENO;
    for (;;) {
        if (timeoutMs < 0 && resumed) {
            resumed = 0;
            return kResumed;
        }
        const int ready = WaitForInput(keys, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return kTimeout;
        unsigned char byte = 0;
        const ssize_t got = ::read(keys, &byte, 1);
        if (got == 1) return byte;
        if (got == 0) return kEnd;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;  // EAGAIN: left non-blocking
        return kFailed;
    }
}

void Unread(std::string_view bytes) { State().unread.insert(0, bytes); }

void DiscardTypedAhead() {
    TerminalState& s = State();
    s.unread.clear();
    if (!s.inputIsTerminal && s.tty.fd < 0) return;
    const int keys = s.tty.fd >= 0 ? s.tty.fd : STDIN_FILENO;
    tcflush(keys, TCIFLUSH);
    char dropped[256];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTypedAheadLongestMs);
    while (std::chrono::steady_clock::now() < until) {
        pollfd input{keys, POLLIN, 0};
        if (poll(&input, 1, kTypedAheadQuietMs) <= 0 || ::read(keys, dropped, sizeof dropped) <= 0) break;
    }
}

void Suspend() {
    if (State().jobControl) kill(0, SIGTSTP);
}

bool OpenControllingTerminal() {
    TerminalState& s = State();
    if (s.tty.fd >= 0) return true;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    s.tty.fd = fd;
    if (!(s.keyboard.raw && IsStandardInput(fd))) EnableRawMode(s.tty, fd);
    return true;
}

// Keys given back stay given back: they are the keyboard's, read first by
// whoever reads the keys next (the line editor at standard input's
// terminal, or the key wait once the controlling terminal is open again).
void CloseControllingTerminal() {
    TerminalState& s = State();
    if (s.tty.fd < 0) return;
    DropOwedAnswers(s);
    RestoreMode(s.tty);
    ::close(s.tty.fd);
    s.tty.fd = -1;
}

void WriteControllingTerminal(std::string_view bytes) {
    const int fd = State().tty.fd;
    if (fd >= 0) WriteAll(fd, bytes.data(), bytes.size());
}

bool KeysAreTyped() { return State().inputIsTerminal || State().tty.fd >= 0; }

void ExpectAttributesReply(int patienceMs) {
    OwedReply& owed = State().owedReply;
    clock_gettime(CLOCK_MONOTONIC, &owed.deadline);
    owed.deadline.tv_sec += patienceMs / 1000;
    owed.deadline.tv_nsec += static_cast<long>(patienceMs % 1000) * 1000000;
    if (owed.deadline.tv_nsec >= 1000000000) {
        owed.deadline.tv_nsec -= 1000000000;
        ++owed.deadline.tv_sec;
    }
    std::atomic_signal_fence(std::memory_order_release);
    owed.owed = 1;
}

void AttributesReplyRead() { State().owedReply.owed = 0; }

}  // namespace terminal
