// The run-time error path, the floating-point traps and the signal handlers.
#include "run_error.h"

#include <cfenv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "graph.h"
#include "terminal.h"

namespace screen {
namespace {

constexpr int kTrappedExceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
constexpr int kBreakExitCode = 255;

static_assert(sizeof(fenv_t) <= 32, "TrapsOff keeps the floating-point environment inline");

[[noreturn]] void RunErrorAt(int code, const void* where) {
    static bool failing = false;
    if (failing) {
        terminal::Restore();
        _exit(code);
    }
    failing = true;
    // Nothing below may trap again.
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    PresentChartOnExit();
    // The location: the faulting address folded into two 16-bit groups.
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

int CodeOfFpe(int siCode) {
    switch (siCode) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
            return 200;
        case FPE_FLTOVF:
        case FPE_INTOVF:
            return 205;
        default:
            return 207;
    }
}

void OnFloatingPointFault(int, siginfo_t* info, void*) {
    RunErrorAt(CodeOfFpe(info->si_code), info->si_addr);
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
    struct sigaction fpe {};
    fpe.sa_sigaction = OnFloatingPointFault;
    fpe.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&fpe.sa_mask);
    sigaction(SIGFPE, &fpe, nullptr);
    Install(SIGINT, OnInterrupt);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS, SIGABRT, SIGILL}) {
        Install(signal, OnFatalSignal);
    }
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTrappedExceptions);
}

TrapsOff::TrapsOff() {
    static_assert(sizeof saved_ >= sizeof(fenv_t));
    feholdexcept(reinterpret_cast<fenv_t*>(saved_));
}

TrapsOff::~TrapsOff() {
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(reinterpret_cast<const fenv_t*>(saved_));
}

}  // namespace screen
