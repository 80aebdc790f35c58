// The terminal of the WebAssembly build. On the page (web/app.js):
// standard output is the page's terminal, which also gives the keys, one
// byte at a time, waited for without blocking the page (Asyncify, through
// Module.practicum); an example fed as input comes through standard input
// instead, as a pipe would, and is not echoed. Under Node: standard input
// and output as they are and never a terminal, so a run behaves as a native
// run with piped input. The page's terminal is as many columns wide as the
// page makes it (80 under Node) and turns a line end into CR LF itself;
// there is no mode to set or put back.
#include "terminal/terminal.h"

#include <emscripten.h>
#include <unistd.h>

#include "base/write_all.h"

namespace terminal {
namespace {

using base::WriteAll;

constexpr int kNodeColumns = 80;

// The functions below are JavaScript for the page, which the C++ layout
// would break (it would split a !== in two).
// clang-format off
// Whether the page's terminal is there (false under Node).
EM_JS(int, PageHasTerminal, (), { return Module["practicum"] ? 1 : 0; });
// The width of the page's terminal now: it follows the page's width.
EM_JS(int, PageColumns, (), { return Module["practicum"]["columns"](); });
// Whether the keys are typed on the page (no example fed as input).
EM_JS(int, PageTypesKeys, (), { return Module["practicum"]["typesKeys"] ? 1 : 0; });
// Drops the keys typed ahead on the page and stops a replayed link there
// (the page says so on its status line), where the page offers it.
EM_JS(void, PageDiscardTypedAhead, (), {
    const page = Module["practicum"];
    if (page["discardTypedAhead"]) page["discardTypedAhead"]();
});
// One byte typed on the page, or -1 when none came within timeoutMs
// (negative: wait for ever).
EM_ASYNC_JS(int, PageReadByte, (int timeoutMs), {
    return await Module["practicum"]["readByte"](timeoutMs);
});
// clang-format on

struct TerminalState {
    bool page = false;
    bool keysTyped = false;
    std::string unread;
    std::string output;
    int outputError = 0;  // of the first write to standard output that failed
};

TerminalState& State() {
    static TerminalState state;
    return state;
}

}  // namespace

void Start() {
    TerminalState& s = State();
    s.page = PageHasTerminal() != 0;
    s.keysTyped = s.page && PageTypesKeys() != 0;
}

void Restore() {}

void Finish() { Flush(); }

// There are no signals to hold.
EndingSignalsHeld::EndingSignalsHeld() : saved_{} {}
EndingSignalsHeld::~EndingSignalsHeld() = default;

bool InputIsTerminal() { return State().keysTyped; }
// The page's terminal shows the cleared screen, as a terminal does.
bool OutputIsTerminal() { return State().page; }
// Messages meant for a person at a terminal (what was saved) are not
// written: the page shows its own. Standard error is shown in the page's
// terminal all the same.
bool ErrorIsTerminal() { return false; }
bool ErrorShownAtTerminal() { return State().page; }
bool UsesCp866() { return false; }
std::string InLocale(std::string_view utf8) { return std::string(utf8); }

void Write(std::string_view utf8) { State().output.append(utf8); }

void Flush() {
    TerminalState& s = State();
    const int error = WriteAll(STDOUT_FILENO, s.output.data(), s.output.size());
    if (error != 0 && s.outputError == 0) s.outputError = error;
    s.output.clear();
}

int OutputError() { return State().outputError; }

void WriteError(std::string_view bytes) {
    Flush();
    WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
}

void Echo(std::string_view bytes) {
    if (State().keysTyped) State().output.append(bytes);
}

bool EchoSharesOutput() { return State().keysTyped; }

int Columns() { return State().page ? PageColumns() : kNodeColumns; }

void Break() {
    Flush();
    WriteAll(STDOUT_FILENO, "^C\n", 3);
    _exit(kBreakExitCode);
}

int ReadByte(int timeoutMs) {
    TerminalState& s = State();
    if (!s.unread.empty()) {
        const unsigned char byte = static_cast<unsigned char>(s.unread.front());
        s.unread.erase(0, 1);
        return byte;
    }
    if (!s.page) return kEnd;
    const int byte = PageReadByte(timeoutMs);
    return byte < 0 ? kTimeout : byte;
}

void Unread(std::string_view bytes) { State().unread.insert(0, bytes); }

void DiscardTypedAhead() {
    TerminalState& s = State();
    s.unread.clear();
    if (s.page) PageDiscardTypedAhead();
}

// There is no job control on the page.
void Suspend() {}

// The page has no other terminal to talk to.
bool OpenControllingTerminal() { return false; }
void CloseControllingTerminal() {}
void WriteControllingTerminal(std::string_view) {}

// The keys of the chart's key wait are typed on the page, even while an
// example is the input.
bool KeysAreTyped() { return State().page; }

// The page's terminal is never asked anything.
void ExpectAttributesReply(int) {}
void AttributesReplyRead() {}

}  // namespace terminal
