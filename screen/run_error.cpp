// The run-time error path and the signal handlers.
#include "run_error.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "graph.h"
#include "terminal.h"

namespace screen {
namespace {

constexpr int kBreakExitCode = 255;

[[noreturn]] void RunErrorAt(int code, const void* where) {
    static bool failing = false;
    if (failing) {
        terminal::Restore();
        _exit(code);
    }
    failing = true;
    PresentChartOnExit();
    // The location: the caller's address folded into two 16-bit groups.
    const auto address = reinterpret_cast<std::uintptr_t>(where);
    char message[64];
    std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.", code % 1000,
                  static_cast<unsigned>((address >> 16) & 0xFFFF),
                  static_cast<unsigned>(address & 0xFFFF));
    terminal::Write(message);
    terminal::Write(terminal::LineEnd());
    terminal::Flush();
    terminal::Restore();
    _exit(code);
}

// The terminal's Break: Ctrl+C arriving as a signal (input not raw).
void OnInterrupt(int) {
    terminal::Write("^C");
    terminal::Write(terminal::LineEnd());
    terminal::Flush();
    terminal::Restore();
    _exit(kBreakExitCode);
}

// Any other ending signal: put the terminal back, then end as the signal
// would have ended the program. SIGPIPE is among them: standard output a
// pipe whose reader has gone ("program | head -1") ends the program at its
// next write, and a terminal at standard input must not stay raw.
void OnFatalSignal(int signal) {
    terminal::Restore();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void RunError(int code) { RunErrorAt(code, __builtin_return_address(0)); }

void ExitProgram(int code) {
    terminal::Flush();
    terminal::Restore();
    _exit(code);
}

void InstallFaultHandlers() {
    Install(SIGINT, OnInterrupt);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS, SIGABRT, SIGILL}) {
        Install(signal, OnFatalSignal);
    }
}

}  // namespace screen
