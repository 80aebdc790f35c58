// The console: where lines come from (the terminal's line editor or a pipe),
// the screen the dialogue is seen on, the reads of named values on top of
// the lines, and the key read at the terminal.
#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error_reason.h"
#include "base/run_error.h"
#include "console/console_texts.h"
#include "console/dialogue_record.h"
#include "console/number_reader.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "text/escaped.h"
#include "text/line_breaks.h"

namespace console {
namespace {

// The process's terminal. What standard output holds (the prompts, the
// echo) goes out before a wait for the next key. Given an input of its own,
// its lines come from there as from a pipe.
class ProcessTerminal : public ConsoleTerminal {
public:
    void SetInput(InputSource input) { input_ = std::move(input); }

    int ReadByte(int timeoutMs) override {
        if (timeoutMs < 0) terminal::Flush();
        return terminal::ReadByte(timeoutMs);
    }
    void Echo(std::string_view bytes) override { terminal::Echo(bytes); }
    int Columns() override { return terminal::Columns(); }
    void Suspend() override {
        terminal::Flush();
        terminal::Suspend();
    }
    bool IsDumb() override { return terminal::IsDumb(); }
    bool UsesCp866() override { return terminal::UsesCp866(); }
    bool LinesAreTyped() override { return input_ == nullptr && terminal::InputIsTerminal(); }
    bool OutputIsTerminal() override { return terminal::OutputIsTerminal(); }
    bool ErrorShownAtTerminal() override { return terminal::ErrorShownAtTerminal(); }
    bool EchoSharesOutput() override { return terminal::EchoSharesOutput(); }
    void Write(std::string_view utf8) override { terminal::Write(utf8); }
    void Flush() override { terminal::Flush(); }
    void WriteError(std::string_view bytes) override { terminal::WriteError(bytes); }
    std::ptrdiff_t ReadInput(char* buffer, std::size_t size) override {
        return input_ != nullptr ? input_(buffer, size) : terminal::ReadInput(buffer, size);
    }
    void DiscardTypedAhead() override { terminal::DiscardTypedAhead(); }
    std::string InLocale(std::string_view utf8) override { return terminal::InLocale(utf8); }
    bool KeysCanBeAwaited() override { return terminal::KeysAreTyped(); }
    void Break() override { terminal::Break(); }

private:
    InputSource input_;
};

// A read of the input failed. That is not its end: no answer is made up
// (the chart would be built from zeros and saved over an older one), the
// program ends with a message and exit code 1, saving nothing.
[[noreturn]] void EndOnReadFailure(ConsoleTerminal& terminal, int error) {
    const std::string reason = "Не удалось прочитать ввод: " + base::ErrorReason(error);
    terminal.WriteError(terminal.InLocale(reason + "\n"));
    base::ExitProgram(base::kStoppedExitCode, reason);
}

[[noreturn]] void EndWithBreak(ConsoleTerminal& terminal) {
    terminal.Break();
    std::abort();
}

// Where the person sees the dialogue: the terminal the keys are typed at,
// or standard output when it is a terminal; the cursor's column there and
// what its row holds since its last line end (as written, for the editor
// to write again after a stop).
struct Screen {
    bool shown = false;
    bool isOutput = false;  // it is standard output
    int column = 0;
    std::string row;
};

// Follows the cursor over text written on the screen: its columns (of UTF-8
// text, or of bytes in the locale's code set with cp866), and the row it
// leaves, bytes as they were written.
void Follow(Screen& screen, std::string_view text, bool cp866, std::string_view written, int columns) {
    screen.column = ColumnAfter(screen.column, text, columns, cp866);
    const std::size_t lineEnd = written.find_last_of("\r\n");
    if (lineEnd == std::string_view::npos) {
        screen.row += written;
    } else {
        screen.row = written.substr(lineEnd + 1);
    }
}

// Lines typed at the terminal, through the line editor, which starts each
// where the console's writing left the cursor.
class TerminalLines : public LineSource {
public:
    TerminalLines(ConsoleTerminal& terminal, KeyReader& keys, Screen& screen)
        : terminal_(terminal), editor_(terminal, keys), screen_(screen) {}

    std::optional<std::string> NextLine() override {
        EditedLine line = editor_.Edit({screen_.column, screen_.row});
        lost_ = line.lostCharacters;
        screen_.column = editor_.column();
        if (line.ending == EditedLine::Ending::enter) screen_.row.clear();
        switch (line.ending) {
            case EditedLine::Ending::failed: EndOnReadFailure(terminal_, line.error);
            case EditedLine::Ending::interrupted: EndWithBreak(terminal_);
            case EditedLine::Ending::end:
                if (line.text.empty()) return std::nullopt;
                break;
            case EditedLine::Ending::enter: break;
        }
        return std::move(line.text);
    }
    bool LostCharacters() const override { return lost_; }

private:
    ConsoleTerminal& terminal_;
    LineEditor editor_;
    Screen& screen_;
    bool lost_ = false;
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
    explicit StreamLines(ConsoleTerminal& terminal) : terminal_(terminal) {}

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
        terminal_.Flush();
        buffer_.resize(kChunk);
        const std::ptrdiff_t got = terminal_.ReadInput(buffer_.data(), kChunk);
        if (got < 0) EndOnReadFailure(terminal_, errno);
        buffer_.resize(static_cast<std::size_t>(got));
        next_ = 0;
        return !buffer_.empty();
    }

    static constexpr std::size_t kChunk = 4096;
    static constexpr std::size_t kLongLine = 1 << 16;
    static constexpr std::size_t kLongestToken = std::max(kRealTokenLimit, kIntegerTokenLimit);
    ConsoleTerminal& terminal_;
    std::string buffer_;
    std::size_t next_ = 0;
};

// A number a read refused: why, whether an integer was read, and the token
// as it was typed.
struct Refusal {
    ReadStatus status = ReadStatus::ok;
    bool integer = false;
    std::string token;
};

// A value accepted although typed as a number other than 0, stored as 0.
struct ZeroValue {
    std::string name;
    std::string token;
};

// Text that is to stand on the screen when the run ends, as it was given to
// WriteNote (note) or to WriteText: UTF-8, a note without the program's
// name.
struct LastingText {
    bool note = false;
    std::string text;
};

// The one console of the program, built by StartConsole; on the process's
// terminal until then, so that the key wait works without a dialogue.
struct ConsoleState {
    ProcessTerminal process;
    ConsoleTerminal* terminal = &process;
    std::unique_ptr<KeyReader> keys = std::make_unique<KeyReader>(process);
    std::unique_ptr<LineSource> lines;
    std::unique_ptr<NumberReader> reader;
    std::string program;
    int realRangeError = 205;
    std::optional<Refusal> refusal;
    Screen screen;
    DialogueRecord record;
    std::vector<ZeroValue> storedAsZero;
    std::function<void()> accepted;
    std::vector<LastingText> lasting;
};

ConsoleState& Console() {
    static ConsoleState state;
    return state;
}

// Writes bytes in the locale's code set on the screen alone (where the keys
// are typed), broken between words at its width: what is said to the person
// typing, and not to a file standard output may go to.
void ShowOnScreen(std::string_view bytes) {
    ConsoleState& c = Console();
    ConsoleTerminal& terminal = *c.terminal;
    const int columns = terminal.Columns();
    const bool cp866 = terminal.UsesCp866();
    const std::string broken = text::BreakBetweenWords(bytes, c.screen.column, columns, cp866);
    terminal.Echo(broken);
    Follow(c.screen, broken, cp866, broken, columns);
}

// At the keyboard: the line that says why a value is not taken, then the
// rest of its line and everything typed ahead is dropped, so that nothing
// typed before the line was seen answers the value asked for again.
void AskAgain(std::string_view bytes) {
    ConsoleState& c = Console();
    c.reader->DiscardLine();
    c.keys->Discard();
    c.terminal->DiscardTypedAhead();
    ShowOnScreen(std::string(bytes) + "\n");
}

// A token the read refused: the run-time error of piped input, asked again
// at the keyboard. A line that lost characters comes only from the keyboard.
void RefuseToken(ReadStatus status, bool integer, std::string_view name) {
    ConsoleState& c = Console();
    ConsoleTerminal& terminal = *c.terminal;
    if (status == ReadStatus::lostLine) {
        AskAgain(terminal.InLocale(LostLineText(name)));
        return;
    }
    c.refusal = Refusal{status, integer, c.reader->TokenAsTyped(kQuotedTokenLimit + 1)};
    if (!terminal.LinesAreTyped()) {
        base::RunError(status == ReadStatus::outOfRange && !integer ? c.realRangeError : 106);
    }
    AskAgain(RefusedNumberExplanation() + terminal.InLocale(AskAgainText(name)));
    c.refusal.reset();
}

// A value the check refused: its message and exit code 2 with piped input,
// asked again at the keyboard. A value stored as 0 although typed otherwise
// is told as well.
void RefuseValue(std::string_view name, const std::string& message, bool storedAsZero) {
    ConsoleState& c = Console();
    const std::string zero = storedAsZero ? StoredAsZeroText(name, c.reader->LastToken()) : "";
    if (!c.terminal->LinesAreTyped()) {
        WriteLine(message);
        if (storedAsZero) WriteNote(zero);
        // The message, and the note, are the run's reason.
        base::ExitProgram(kRefusalExitCode, storedAsZero ? message + "\n" + zero : message);
    }
    AskAgain(c.terminal->InLocale(message + (storedAsZero ? ": " + zero : "") + AskAgainText(name)));
}

// Standard output's text so far is the dialogue's, or was cleared: it need
// not stay. The notes do.
void DropLastingOutput(ConsoleState& c) {
    std::erase_if(c.lasting, [](const LastingText& kept) { return !kept.note; });
}

// The value is taken: into the record, as typed (as 0 when the end of input
// answered it). What was written up to here was the dialogue's.
void Accept(std::string_view name, ReadStatus status, bool storedAsZero) {
    ConsoleState& c = Console();
    DropLastingOutput(c);
    const std::string token = status == ReadStatus::endOfInput ? "0" : c.reader->LastToken();
    c.record.Accepted(token);
    if (storedAsZero) c.storedAsZero.push_back({std::string(name), token});
    if (c.accepted) c.accepted();
}

bool IsRefused(ReadStatus status) { return status != ReadStatus::ok && status != ReadStatus::endOfInput; }

void Start(ConsoleTerminal& terminal, const ConsoleSettings& settings) {
    ConsoleState& c = Console();
    c.terminal = &terminal;
    c.keys = std::make_unique<KeyReader>(terminal);
    c.screen = Screen{};
    if (terminal.LinesAreTyped()) {
        c.screen.shown = true;
        c.screen.isOutput = terminal.EchoSharesOutput();
        c.lines = std::make_unique<TerminalLines>(terminal, *c.keys, c.screen);
    } else {
        c.screen.shown = c.screen.isOutput = terminal.OutputIsTerminal();
        c.lines = std::make_unique<StreamLines>(terminal);
    }
    c.reader = std::make_unique<NumberReader>(*c.lines);
    c.program = settings.program;
    c.realRangeError = settings.realRangeError;
    c.refusal.reset();
    c.record = DialogueRecord{};
    c.storedAsZero.clear();
    c.accepted = settings.accepted;
    c.lasting.clear();
}

// On the screen the text is broken between words at its width; standard
// output that is not the screen takes it as it is. With standard output
// redirected and the keys typed at a terminal, the text goes to that
// terminal too, so that the person typing sees the prompts.
void WriteOutput(ConsoleState& c, std::string_view text) {
    ConsoleTerminal& terminal = *c.terminal;
    if (!c.screen.shown) {
        terminal.Write(text);
        return;
    }
    const int columns = terminal.Columns();
    const std::string broken = text::BreakBetweenWords(text, c.screen.column, columns, false);
    const std::string written = terminal.InLocale(broken);
    if (c.screen.isOutput) {
        terminal.Write(broken);
    } else {
        terminal.Write(text);
        terminal.Echo(written);
    }
    Follow(c.screen, broken, false, written, columns);
}

void WriteNoteLine(ConsoleState& c, std::string_view utf8) {
    c.terminal->WriteError(ForErrorStream(c.terminal->InLocale(c.program + ": " + std::string(utf8))) + "\n");
}

}  // namespace

void StartConsole(const ConsoleSettings& settings) {
    Console().process.SetInput(settings.input);
    Start(Console().process, settings);
}

void StartConsole(ConsoleTerminal& terminal, const ConsoleSettings& settings) { Start(terminal, settings); }

void ClearScreen() {
    ConsoleState& c = Console();
    DropLastingOutput(c);
    if (!c.terminal->OutputIsTerminal() || c.terminal->IsDumb()) return;
    c.terminal->Write(terminal::escape::kClearScreen);
    if (c.screen.isOutput) {
        c.screen.column = 0;
        c.screen.row.clear();
    }
}

void WriteText(std::string_view text) {
    ConsoleState& c = Console();
    c.record.Wrote(text);
    if (c.lasting.empty() || c.lasting.back().note) c.lasting.push_back({false, ""});
    c.lasting.back().text += text;
    WriteOutput(c, text);
}

void WriteLine(std::string_view text) {
    WriteText(text);
    WriteText("\n");
}

std::int16_t ReadInteger(std::string_view name, const IntegerCheck& check) {
    ConsoleState& c = Console();
    for (;;) {
        const IntegerRead read = c.reader->ReadInteger();
        if (IsRefused(read.status)) {
            RefuseToken(read.status, true, name);
            continue;
        }
        if (check) {
            if (const std::string message = check(read.value); !message.empty()) {
                RefuseValue(name, message, false);
                continue;
            }
        }
        Accept(name, read.status, false);
        return read.value;
    }
}

numbers::Real ReadReal(std::string_view name, const RealCheck& check) {
    ConsoleState& c = Console();
    for (;;) {
        const RealRead read = c.reader->ReadReal();
        if (IsRefused(read.status)) {
            RefuseToken(read.status, false, name);
            continue;
        }
        if (check) {
            if (const std::string message = check(read.value); !message.empty()) {
                RefuseValue(name, message, read.storedAsZero);
                continue;
            }
        }
        Accept(name, read.status, read.storedAsZero);
        return read.value;
    }
}

std::vector<base::DialogueAnswer> DialogueTranscript() { return Console().record.Answers(); }

void WriteNote(std::string_view utf8) {
    ConsoleState& c = Console();
    c.lasting.push_back({true, std::string(utf8)});
    WriteNoteLine(c, utf8);
}

void NoteValuesStoredAsZero() {
    for (const ZeroValue& value : Console().storedAsZero) WriteNote(StoredAsZeroText(value.name, value.token));
}

// The screen was wiped: its cursor starts a row, as after ClearScreen.
void WriteLastingTextAgain() {
    ConsoleState& c = Console();
    ConsoleTerminal& terminal = *c.terminal;
    if (c.screen.isOutput) {
        c.screen.column = 0;
        c.screen.row.clear();
    }
    for (const LastingText& kept : c.lasting) {
        if (kept.note) {
            if (terminal.ErrorShownAtTerminal()) WriteNoteLine(c, kept.text);
        } else if (terminal.OutputIsTerminal()) {
            WriteOutput(c, kept.text);
        }
    }
}

std::string ForErrorStream(std::string_view bytes) {
    ConsoleTerminal& terminal = *Console().terminal;
    if (!terminal.ErrorShownAtTerminal()) return std::string(bytes);
    return text::BreakBetweenWords(bytes, 0, terminal.Columns(), terminal.UsesCp866());
}

void WriteErrorMessage(std::string_view bytes) { Console().terminal->WriteError(ForErrorStream(bytes)); }

namespace {

// The token quoted: in the locale's code set, or in UTF-8 whatever the
// locale (a byte that is no UTF-8 character in hex).
std::string Quoted(std::string_view token, bool inLocale) {
    ConsoleTerminal& terminal = *Console().terminal;
    const auto converted = [&](std::string_view utf8) {
        return inLocale ? terminal.InLocale(utf8) : std::string(utf8);
    };
    const std::string_view shown = token.substr(0, kQuotedTokenLimit);
    std::string text = converted("«") + text::Escaped(shown, inLocale && terminal.UsesCp866()) + converted("»");
    if (token.size() > shown.size()) text += "...";
    return text;
}

// Why the last read refused its number, in the locale's code set or in UTF-8.
std::string Refused(bool inLocale) {
    ConsoleState& c = Console();
    if (!c.refusal) return "";
    const std::string why = RefusedTokenText(c.refusal->status, c.refusal->integer, c.refusal->token);
    return Quoted(c.refusal->token, inLocale) + (inLocale ? c.terminal->InLocale(why) : why);
}

}  // namespace

std::string QuotedToken(std::string_view token) { return Quoted(token, true); }

std::string RefusedNumberExplanation() { return Refused(true); }

std::string RefusedNumberReason() { return Refused(false); }

// Function and cursor keys and UTF-8 characters are consumed whole; Ctrl+C
// is the Break; a stop and a continue do not end the wait.
bool PollTerminalKey(int timeoutMs) {
    ConsoleState& c = Console();
    if (!c.terminal->KeysCanBeAwaited()) return false;
    c.terminal->Flush();
    for (;;) {
        const Key key = c.keys->Next(timeoutMs);
        switch (key.kind) {
            case KeyKind::timeout:
            case KeyKind::end:
            case KeyKind::failed: return false;
            case KeyKind::interrupt: EndWithBreak(*c.terminal);
            case KeyKind::suspend:
                c.terminal->Suspend();
                if (timeoutMs >= 0) return false;
                break;
            case KeyKind::resumed: break;
            default: return true;
        }
    }
}

}  // namespace console
