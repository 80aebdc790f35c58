// The console: where lines come from (the terminal's line editor or a pipe),
// the number reads on top of them, and the key wait.
#include "console.h"

#include <unistd.h>

#include <cerrno>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph.h"
#include "number_reader.h"
#include "run_error.h"
#include "terminal.h"

namespace screen {
namespace {

constexpr int kEscape = 27;
constexpr int kBreak = 3;  // Ctrl+C
constexpr std::size_t kLineLimit = 126;
// How long the rest of an escape sequence may take to arrive after Esc.
constexpr int kSequenceWaitMs = 40;

[[noreturn]] void Break() {
    terminal::Write("^C");
    terminal::Write(terminal::LineEnd());
    ExitProgram(255);
}

bool IsContinuationByte(int byte) { return (byte & 0xC0) == 0x80; }

// Reads the rest of an escape sequence whose Esc was just read: CSI ("[",
// parameters, one final byte) or SS3 ("O" and one byte). Returns false for a
// lone Esc key: nothing followed soon, or a byte that starts no sequence,
// which is given back to be read as a key of its own (so Esc and a key typed
// quickly after it act as Esc, then that key, however fast they came).
bool ConsumeEscapeSequence() {
    const int next = terminal::ReadByte(kSequenceWaitMs);
    if (next < 0) return false;
    if (next == '[') {
        for (;;) {
            const int byte = terminal::ReadByte(kSequenceWaitMs);
            if (byte < 0 || (byte >= 0x40 && byte <= 0x7E)) return true;
        }
    }
    if (next == 'O') {
        terminal::ReadByte(kSequenceWaitMs);
        return true;
    }
    const char byte = static_cast<char>(next);
    terminal::Unread(std::string_view(&byte, 1));
    return false;
}

// Lines typed at the terminal, with echo and editing.
class TerminalLines : public LineSource {
public:
    std::optional<std::string> NextLine() override {
        std::string line;
        std::vector<std::size_t> sizes;  // the bytes of each character, in order
        for (;;) {
            terminal::Flush();
            const int byte = terminal::ReadByte(-1);
            if (byte == terminal::kEnd) return line.empty() ? std::nullopt : std::optional(line);
            if (byte == '\r' || byte == '\n') {
                terminal::Write(terminal::LineEnd());
                return line;
            }
            if (byte == kBreak) Break();
            if (byte == 127 || byte == 8) {
                EraseCharacter(line, sizes);
            } else if (byte == kEscape) {
                if (!ConsumeEscapeSequence()) {
                    while (!sizes.empty()) EraseCharacter(line, sizes);
                }
            } else if (byte >= 32) {
                AddCharacter(line, sizes, byte);
            }
            // Other control characters do not enter the line.
        }
    }

private:
    // One character: a byte, or in UTF-8 a lead byte and its continuations.
    static std::string ReadCharacter(int lead) {
        std::string character(1, static_cast<char>(lead));
        if (terminal::UsesCp866() || lead < 0xC0) return character;
        const int expected = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        for (int i = 0; i < expected; ++i) {
            const int byte = terminal::ReadByte(kSequenceWaitMs);
            if (byte < 0 || !IsContinuationByte(byte)) break;
            character.push_back(static_cast<char>(byte));
        }
        return character;
    }

    static void AddCharacter(std::string& line, std::vector<std::size_t>& sizes, int lead) {
        const std::string character = ReadCharacter(lead);
        if (sizes.size() >= kLineLimit) return;
        line += character;
        sizes.push_back(character.size());
        terminal::Write(character);
    }

    // Erases the last character's bytes exactly as they were added, valid
    // UTF-8 or not (a stray continuation byte is a character of its own).
    static void EraseCharacter(std::string& line, std::vector<std::size_t>& sizes) {
        if (sizes.empty()) return;
        line.erase(line.size() - sizes.back());
        sizes.pop_back();
        terminal::Write("\b \b");
    }
};

// Lines of a pipe or file, as they come, nothing echoed. A line longer than
// kLongLine ends early at its next blank or control byte: that changes no
// token (a line end separates tokens as a blank does), and a stream without
// line ends (curvefit < /dev/zero) is not held in memory.
class StreamLines : public LineSource {
public:
    std::optional<std::string> NextLine() override {
        terminal::Flush();
        std::string line;
        for (;;) {
            if (next_ == buffer_.size() && !Refill()) {
                if (line.empty()) return std::nullopt;
                return line;
            }
            const char c = buffer_[next_++];
            if (c == '\n') return line;
            line.push_back(c);
            if (line.size() >= kLongLine && static_cast<unsigned char>(c) <= 32) return line;
        }
    }

private:
    bool Refill() {
        buffer_.resize(kChunk);
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, buffer_.data(), kChunk);
            if (got < 0 && errno == EINTR) continue;
            buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            next_ = 0;
            return got > 0;
        }
    }

    static constexpr std::size_t kChunk = 4096;
    static constexpr std::size_t kLongLine = 1 << 16;
    std::string buffer_;
    std::size_t next_ = 0;
};

struct ConsoleState {
    std::unique_ptr<LineSource> lines;
    std::unique_ptr<NumberReader> reader;
    int realRangeError = 205;
};

ConsoleState& Console() {
    static ConsoleState state;
    if (!state.lines) {
        if (terminal::InputIsTerminal()) {
            state.lines = std::make_unique<TerminalLines>();
        } else {
            state.lines = std::make_unique<StreamLines>();
        }
        state.reader = std::make_unique<NumberReader>(*state.lines);
    }
    return state;
}

// The rest of a key whose first byte was read: function and cursor keys and
// UTF-8 characters are consumed whole; Ctrl+C is the Break.
void FinishKey(int byte) {
    if (byte == kBreak) Break();
    if (byte == kEscape) {
        ConsumeEscapeSequence();
    } else if (byte >= 0xC0 && !terminal::UsesCp866()) {
        while (IsContinuationByte(terminal::ReadByte(kSequenceWaitMs))) {
        }
    }
}

}  // namespace

void SetRealRangeError(int code) { Console().realRangeError = code; }

void ClearScreen() {
    if (terminal::OutputIsTerminal()) terminal::Write("\x1b[H\x1b[2J");
}

void WriteText(std::string_view text) { terminal::Write(text); }

void WriteLine(std::string_view text) {
    terminal::Write(text);
    terminal::Write(terminal::LineEnd());
}

std::int16_t ReadInteger() {
    const IntegerRead read = Console().reader->ReadInteger();
    if (read.status == ReadStatus::badToken) RunError(106);
    return read.value;
}

Real ReadReal() {
    ConsoleState& console = Console();
    const RealRead read = console.reader->ReadReal();
    if (read.status == ReadStatus::badToken) RunError(106);
    if (read.status == ReadStatus::outOfRange) RunError(console.realRangeError);
    return read.value;
}

bool PollTerminalKey(int timeoutMs) {
    if (!terminal::KeysAreTyped()) return false;
    terminal::Flush();
    const int byte = terminal::ReadByte(timeoutMs);
    if (byte < 0) return false;
    FinishKey(byte);
    return true;
}

void WaitKey() {
    terminal::Flush();
    if (PresentChartForKey()) return;
    PollTerminalKey(-1);
}

}  // namespace screen
