// The console: where lines come from (the terminal's line editor or a pipe),
// the number reads on top of them, and the key read at the terminal.
#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/number_reader.h"
#include "base/run_error.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "text/utf8.h"

namespace console {
namespace {

// A read of the input failed. That is not its end: no answer is made up
// (the chart would be built from zeros and saved over an older one), the
// program ends with a message and exit code 1, saving nothing.
[[noreturn]] void EndOnReadFailure(int error) {
    const char* reason = error == EIO      ? "ошибка ввода-вывода"
                         : error == EISDIR ? "это папка, а не файл"
                                           : std::strerror(error);
    terminal::WriteError(terminal::InLocale(std::string("Не удалось прочитать ввод: ") + reason + "\n"));
    base::ExitProgram(base::kStoppedExitCode);
}

// The bytes of the character at text[i] when it prints, else 0: a visible
// ASCII character; in a CP866 locale any upper byte (each is a character of
// the code page); in UTF-8 a whole character that is not a C1 control.
std::size_t PrintingCharacterAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return lead > 32 && lead < 127 ? 1 : 0;
    if (terminal::UsesCp866()) return 1;
    const text::Utf8Sequence character = text::SequenceAt(text, i);
    return character.size > 0 && character.value >= 0xA0 ? character.size : 0;
}

// The process's terminal as the line editor sees it. What standard output
// holds (the prompts, the echo) goes out before a wait for the next key.
class ProcessKeyboard : public KeyboardTerminal {
public:
    int ReadByte(int timeoutMs) override {
        if (timeoutMs < 0) terminal::Flush();
        return terminal::ReadByte(timeoutMs);
    }
    void Echo(std::string_view bytes) override { terminal::Echo(bytes); }
    int Columns() override { return terminal::Columns(); }
    bool IsDumb() override { return terminal::IsDumb(); }
    bool UsesCp866() override { return terminal::UsesCp866(); }
};

// Lines typed at the terminal, through the line editor.
class TerminalLines : public LineSource {
public:
    TerminalLines(KeyboardTerminal& keyboard, KeyReader& keys, int& column)
        : editor_(keyboard, keys), column_(column) {}

    std::optional<std::string> NextLine() override {
        EditedLine line = editor_.Edit(column_);
        column_ = editor_.column();
        switch (line.ending) {
            case EditedLine::Ending::failed:
                EndOnReadFailure(line.error);
            case EditedLine::Ending::interrupted:
                terminal::Break();
            case EditedLine::Ending::end:
                if (line.text.empty()) return std::nullopt;
                break;
            case EditedLine::Ending::enter:
                break;
        }
        return std::move(line.text);
    }

private:
    LineEditor editor_;
    int& column_;  // the console's count of the echo terminal's cursor column
};

// Lines of a pipe or file, as they come, nothing echoed. A line longer than
// kLongLine ends early at its next blank or control byte: that changes no
// token (a line end separates tokens as a blank does), and a stream without
// line ends (curvefit < /dev/zero) is not held in memory. A run of more
// characters than any token may have ends the line at once: the reader
// refuses that token whatever follows, so a line of endless digits is not
// held either.
class StreamLines : public LineSource {
public:
    std::optional<std::string> NextLine() override {
        std::string line;
        std::size_t run = 0;  // characters since the last separator
        for (;;) {
            if (next_ == buffer_.size() && !Refill()) {
                if (line.empty()) return std::nullopt;
                return line;
            }
            const char c = buffer_[next_++];
            if (c == '\n') return line;
            line.push_back(c);
            const bool separator = static_cast<unsigned char>(c) <= 32;
            run = separator ? 0 : run + 1;
            if (run > kLongestToken) return line;
            if (line.size() >= kLongLine && separator) return line;
        }
    }

private:
    // The prompts so far go out before a read that may wait for the next
    // line; lines already read take their prompts into the same write.
    bool Refill() {
        terminal::Flush();
        buffer_.resize(kChunk);
        const std::ptrdiff_t got = terminal::ReadInput(buffer_.data(), kChunk);
        if (got < 0) EndOnReadFailure(errno);
        buffer_.resize(static_cast<std::size_t>(got));
        next_ = 0;
        return !buffer_.empty();
    }

    static constexpr std::size_t kChunk = 4096;
    static constexpr std::size_t kLongLine = 1 << 16;
    static constexpr std::size_t kLongestToken = std::max(kRealTokenLimit, kIntegerTokenLimit);
    std::string buffer_;
    std::size_t next_ = 0;
};

// A number a read refused: why, and whether an integer was read.
struct Refusal {
    ReadStatus status = ReadStatus::ok;
    bool integer = false;
    std::string token;
};

// The one console of the program, built by StartConsole.
struct ConsoleState {
    ProcessKeyboard keyboard;
    KeyReader keys{keyboard};
    std::unique_ptr<LineSource> lines;
    std::unique_ptr<NumberReader> reader;
    int realRangeError = 205;
    std::optional<Refusal> refusal;
    // The column of the cursor on the terminal the keys are typed at, as far
    // as the console's own writing moved it.
    int column = 0;
};

ConsoleState& Console() {
    static ConsoleState state;
    return state;
}

// Follows the cursor column over text written where the echo is shown (the
// program's own text, UTF-8).
void Advance(int& column, std::string_view text) {
    if (terminal::InputIsTerminal()) column = ColumnAfter(column, text, terminal::Columns(), false);
}

}  // namespace

void StartConsole(int realRangeError) {
    ConsoleState& console = Console();
    if (terminal::InputIsTerminal()) {
        console.lines = std::make_unique<TerminalLines>(console.keyboard, console.keys, console.column);
    } else {
        console.lines = std::make_unique<StreamLines>();
    }
    console.reader = std::make_unique<NumberReader>(*console.lines);
    console.realRangeError = realRangeError;
}

void ClearScreen() {
    if (!terminal::OutputIsTerminal() || terminal::IsDumb()) return;
    terminal::Write(terminal::escape::kClearScreen);
    Console().column = 0;
}

// With standard output redirected and the keys typed at a terminal, the
// text goes to that terminal too, so that the person typing sees the prompts.
void WriteText(std::string_view text) {
    terminal::Write(text);
    if (terminal::InputIsTerminal() && !terminal::EchoSharesOutput()) terminal::Echo(terminal::InLocale(text));
    Advance(Console().column, text);
}

void WriteLine(std::string_view text) {
    WriteText(text);
    WriteText("\n");
}

std::int16_t ReadInteger() {
    ConsoleState& console = Console();
    const IntegerRead read = console.reader->ReadInteger();
    if (read.status == ReadStatus::badToken || read.status == ReadStatus::tooLong) {
        console.refusal = Refusal{read.status, true, console.reader->LastToken()};
        base::RunError(106);
    }
    return read.value;
}

numbers::Real ReadReal() {
    ConsoleState& console = Console();
    const RealRead read = console.reader->ReadReal();
    if (read.status == ReadStatus::badToken || read.status == ReadStatus::tooLong ||
        read.status == ReadStatus::outOfRange) {
        console.refusal = Refusal{read.status, false, console.reader->LastToken()};
        base::RunError(read.status == ReadStatus::outOfRange ? console.realRangeError : 106);
    }
    return read.value;
}

std::string QuotedToken(std::string_view token) {
    const std::string_view shown = token.substr(0, kRealTokenLimit);
    std::string text = terminal::InLocale("«");
    for (std::size_t i = 0; i < shown.size();) {
        const std::size_t size = PrintingCharacterAt(shown, i);
        if (size > 0) {
            text.append(shown.substr(i, size));
            i += size;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(shown[i++]);
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    text += terminal::InLocale("»");
    if (token.size() > shown.size()) text += "...";
    return text;
}

std::string RefusedNumberExplanation() {
    const std::optional<Refusal>& refusal = Console().refusal;
    if (!refusal) return "";
    std::string_view why;
    switch (refusal->status) {
        case ReadStatus::tooLong:
            why = refusal->integer ? " - слишком длинная запись целого числа: не более 32 знаков"
                                   : " - слишком длинная запись числа: не более 64 знаков";
            break;
        case ReadStatus::outOfRange:
            why = " - число вне допустимого диапазона: по модулю не больше 1.7E38";
            break;
        default:
            why = refusal->integer ? " - не целое число: нужно целое число без точки, например 5 или -12"
                                   : " - не число: дробная часть отделяется точкой, а не запятой, например "
                                     "1.5, -0.25 или 3E-4";
            break;
    }
    std::string text = QuotedToken(refusal->token) + terminal::InLocale(why);
    if (refusal->status != ReadStatus::outOfRange)
        text += terminal::InLocale("; числа разделяются пробелами или концами строк");
    return text;
}

// Function and cursor keys and UTF-8 characters are consumed whole; Ctrl+C
// is the Break.
bool PollTerminalKey(int timeoutMs) {
    if (!terminal::KeysAreTyped()) return false;
    terminal::Flush();
    const Key key = Console().keys.Next(timeoutMs);
    switch (key.kind) {
        case KeyKind::timeout:
        case KeyKind::end:
        case KeyKind::failed:
            return false;
        case KeyKind::interrupt:
            terminal::Break();
        default:
            return true;
    }
}

}  // namespace console
