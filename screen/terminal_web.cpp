// The terminal of the WebAssembly build. On the page: the page's terminal
// (Module.practicum, see web/app.js) takes the program's text and gives the
// keys, one byte at a time, waited for without blocking the page (Asyncify);
// an example fed as input comes through standard input instead, as a pipe
// would. Under Node: standard input and output as they are, never a
// terminal, so a run behaves as a native run with piped input.
#include "terminal.h"

#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace screen::terminal {
namespace {

// Whether the page's terminal is there (false under Node).
EM_JS(int, PageHasTerminal, (), { return Module["practicum"] ? 1 : 0; });
// Whether the page types the keys (no example fed as input).
EM_JS(int, PageTypesKeys, (), { return Module["practicum"]["typesKeys"] ? 1 : 0; });
EM_JS(void, PageWrite, (const char* data, int size), {
    Module["practicum"]["write"](HEAPU8.slice(data, data + size));
});
// One byte typed on the page, or -1 when none came within timeoutMs
// (negative: wait for ever).
EM_ASYNC_JS(int, PageReadByte, (int timeoutMs), {
    return await Module["practicum"]["readByte"](timeoutMs);
});

struct TerminalState {
    bool page = false;
    bool keysTyped = false;
    std::string unread;
    std::string pending;
};

TerminalState& State() {
    static TerminalState state;
    return state;
}

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void Start() {
    TerminalState& s = State();
    s.page = PageHasTerminal() != 0;
    s.keysTyped = s.page && PageTypesKeys() != 0;
}

// The page's terminal has no mode to put back.
void Restore() {}

bool InputIsTerminal() { return State().keysTyped; }
// The page's terminal shows the cleared screen, as a terminal does.
bool OutputIsTerminal() { return State().page; }
// The page's terminal goes to the next line only for CR LF, as a raw one.
std::string_view LineEnd() { return State().page ? "\r\n" : "\n"; }
bool UsesCp866() { return false; }

void Write(std::string_view utf8) { State().pending.append(utf8); }

void Flush() {
    TerminalState& s = State();
    if (s.pending.empty()) return;
    if (s.page) {
        PageWrite(s.pending.data(), static_cast<int>(s.pending.size()));
    } else {
        WriteAll(s.pending.data(), s.pending.size());
    }
    s.pending.clear();
}

int ReadByte(int timeoutMs) {
    TerminalState& s = State();
    if (!s.unread.empty()) {
        const unsigned char byte = static_cast<unsigned char>(s.unread.front());
        s.unread.erase(0, 1);
        return byte;
    }
    if (!s.page) {
        unsigned char byte = 0;
        return ::read(STDIN_FILENO, &byte, 1) == 1 ? byte : kEnd;
    }
    const int byte = PageReadByte(timeoutMs);
    return byte < 0 ? kTimeout : byte;
}

void Unread(std::string_view bytes) { State().unread.insert(0, bytes); }

// The page has no other terminal to talk to.
int OpenControllingTerminal() { return -1; }
void CloseControllingTerminal() {}

// The keys of the chart's key wait are typed on the page, even while an
// example is the input.
bool KeysAreTyped() { return State().page; }

}  // namespace screen::terminal
