// The run-time error path.
#include "base/run_error.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/write_all.h"

namespace base {
namespace {

ExitHook chartExitHook = nullptr;
ExitHook terminalExitHook = nullptr;
ExplanationHook explanationHook = nullptr;
FailureHook failureHook = nullptr;

void RunHook(ExitHook hook) {
    if (hook != nullptr) hook();
}

// The failure hook, at most once: a way out it takes itself (memory running
// out while it writes) does not run it again.
void RunFailureHook(const RunFailure& failure) {
    if (failure.exitCode == 0) return;
    if (const FailureHook hook = std::exchange(failureHook, nullptr)) hook(failure);
}

// The code address relative to the load base of the program (or library)
// that holds it; the address itself when that is unknown.
std::uintptr_t LoadRelative(const void* where) {
    const auto address = reinterpret_cast<std::uintptr_t>(where);
    Dl_info info{};
    if (dladdr(where, &info) == 0 || info.dli_fbase == nullptr) return address;
    return address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

}  // namespace

void RunErrorAt(int code, const void* where) {
    static bool failing = false;
    if (failing) {
        RunHook(terminalExitHook);
        _exit(code);
    }
    failing = true;
    // The location: the load-relative address folded into two 16-bit groups.
    const std::uintptr_t address = LoadRelative(where);
    char message[64];
    const int length =
        std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.\n", code % 1000,
                      static_cast<unsigned>((address >> 16) & 0xFFFF), static_cast<unsigned>(address & 0xFFFF));
    const std::string explanation = explanationHook != nullptr ? explanationHook(code) : std::string();
    RunHook(chartExitHook);
    RunHook(terminalExitHook);
    WriteAll(STDOUT_FILENO, message, static_cast<std::size_t>(length));
    if (!explanation.empty()) {
        const std::string line = explanation + '\n';
        WriteAll(STDERR_FILENO, line.data(), line.size());
    }
    RunFailureHook({code, std::string_view(message, static_cast<std::size_t>(length) - 1), explanation, {}});
    _exit(code);
}

void RunError(int code) { RunErrorAt(code, __builtin_return_address(0)); }

void ExitProgram(int code, std::string_view reason) {
    RunHook(terminalExitHook);
    RunFailureHook({code, {}, {}, reason});
    _exit(code);
}

void SetChartExitHook(ExitHook hook) { chartExitHook = hook; }
void SetTerminalExitHook(ExitHook hook) { terminalExitHook = hook; }
void SetExplanationHook(ExplanationHook hook) { explanationHook = hook; }
void SetFailureHook(FailureHook hook) { failureHook = hook; }

}  // namespace base
