// The run-time error path, the floating-point traps and their signal handler.
#include "run_error.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cfenv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "write_all.h"

namespace screen {
namespace {

// Explicit errors and trapped arithmetic faults meet in RunErrorAt, which runs the hooks, prints
// the message and leaves by _exit. A trapped fault gets there through the SIGFPE handler, which
// first turns the signal code into an error number. The hooks are plain shared pointers, and an
// unset one is skipped.
constexpr int kTrappedExceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

ExitHook chartExitHook = nullptr;
ExitHook terminalExitHook = nullptr;

static_assert(sizeof(fenv_t) <= 32, "TrapsOff keeps the floating-point environment inline");

void RunHook(ExitHook hook) {
    if (hook != nullptr) hook();
}

// The code address relative to the load base of the program (or library)
// that holds it; the address itself when that is unknown.
std::uintptr_t LoadRelative(const void* where) {
    const auto address = reinterpret_cast<std::uintptr_t>(where);
    Dl_info info{};
    if (dladdr(where, &info) == 0 || info.dli_fbase == nullptr) return address;
    return address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

// Invalid operations such as 0.0/0.0 fall to the default, 207.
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

}  // namespace

// The flag is set before the hooks run, so a fault inside one re-enters here, skips the chart and
// the message, and exits with the newer code.
void RunErrorAt(int code, const void* where) {
    static bool failing = false;
    if (failing) {
        RunHook(terminalExitHook);
        _exit(code);
    }
    failing = true;
    // Nothing below may trap again.
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    // The location: the load-relative address folded into two 16-bit groups.
    const std::uintptr_t address = LoadRelative(where);
    char message[64];
    // Offset 0x12345 prints as 0001:2345; bits above the low 32 are dropped.
    const int length = std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.\n",
                                     code % 1000, static_cast<unsigned>((address >> 16) & 0xFFFF),
                                     static_cast<unsigned>(address & 0xFFFF));
    RunHook(chartExitHook);
    RunHook(terminalExitHook);
    WriteAll(STDOUT_FILENO, message, static_cast<std::size_t>(length));
    _exit(code);
}

// The return address lies just after the call, so the location points into the caller.
void RunError(int code) { RunErrorAt(code, __builtin_return_address(0)); }

void ExitProgram(int code) {
    RunHook(terminalExitHook);
    _exit(code);
}

void SetChartExitHook(ExitHook hook) { chartExitHook = hook; }
void SetTerminalExitHook(ExitHook hook) { terminalExitHook = hook; }

void InstallFaultHandlers() {
    struct sigaction fpe {};
    fpe.sa_sigaction = OnFloatingPointFault;
    // SA_NODEFER keeps SIGFPE deliverable inside the handler; blocked, a second fault would kill
    // the process before the re-entry branch in RunErrorAt.
    fpe.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&fpe.sa_mask);
    sigaction(SIGFPE, &fpe, nullptr);
    // Flags left from earlier arithmetic go first, since unmasking an x87 exception already
    // flagged would trap at a later, unrelated instruction.
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTrappedExceptions);
}

// feholdexcept saves the environment, clears the flags and masks the traps; nested instances each
// restore what they found.
TrapsOff::TrapsOff() {
    static_assert(sizeof saved_ >= sizeof(fenv_t));
    feholdexcept(reinterpret_cast<fenv_t*>(saved_));
}

TrapsOff::~TrapsOff() {
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(reinterpret_cast<const fenv_t*>(saved_));
}

}  // namespace screen
