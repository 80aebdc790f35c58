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

#include "base/error_reason.h"
#include "console/number_reader.h"
#include "base/run_error.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "text/escaped.h"
#include "text/text_columns.h"
#include "text/utf8.h"

namespace console {
namespace {

constexpr int kBreak = 3;  // Ctrl+C
constexpr std::size_t kLineLimit = 126;
// How long the rest of a key (an escape sequence, a UTF-8 character) may take
// to arrive after its first byte.
constexpr int kSequenceWaitMs = 40;

// A read of the input failed. That is not its end: no answer is made up
// (the chart would be built from zeros and saved over an older one), the
// program ends with a message and exit code 1, saving nothing.
[[noreturn]] void EndOnReadFailure(int error) {
    const std::string reason = "Не удалось прочитать ввод: " + base::ErrorReason(error);
    terminal::WriteError(terminal::InLocale(reason + "\n"));
    base::ExitProgram(base::kStoppedExitCode, reason);
}

bool IsControlByte(int byte) { return byte < 32 || byte == 127; }

// Whether a byte read from the keyboard (not a timeout or the end of input)
// continues a UTF-8 character.
bool ContinuesCharacter(int byte) { return byte >= 0 && text::IsContinuationByte(static_cast<unsigned char>(byte)); }

// One character of the keyboard whose first byte was read: the byte itself
// in a CP866 locale; in UTF-8 the whole character, or "" when the bytes form
// none (a stray continuation byte, a lead byte cut short). A byte that breaks
// a character off is given back, to act as the key it is.
std::string ReadCharacter(int lead) {
    std::string character(1, static_cast<char>(lead));
    if (terminal::UsesCp866() || lead < 0x80) return character;
    const int length = text::SequenceLength(static_cast<unsigned char>(lead));
    for (int i = 1; i < length; ++i) {
        const int byte = terminal::ReadByte(kSequenceWaitMs);
        if (!ContinuesCharacter(byte)) {
            if (byte >= 0) {
                const char given = static_cast<char>(byte);
                terminal::Unread(std::string_view(&given, 1));
            }
            return "";
        }
        character.push_back(static_cast<char>(byte));
    }
    return length == 0 ? "" : character;
}

// What an Esc just read begins.
enum class EscapeKey {
    lone,   // Esc alone: nothing followed at once, or a control key did
    other,  // a cursor or function key, or Alt with a key: one key
};

// Reads the rest of a key that began with Esc: CSI ("[", parameters, one
// final byte), SS3 ("O" and one byte), or Alt and a character. A control
// byte right after Esc is given back to act on its own.
EscapeKey ReadEscapeKey() {
    const int next = terminal::ReadByte(kSequenceWaitMs);
    if (next < 0) return EscapeKey::lone;
    if (IsControlByte(next)) {
        const char given = static_cast<char>(next);
        terminal::Unread(std::string_view(&given, 1));
        return EscapeKey::lone;
    }
    if (next == terminal::escape::kControlSequence) {
        for (;;) {
            const int byte = terminal::ReadByte(kSequenceWaitMs);
            if (byte < 0 || terminal::escape::IsFinalByte(byte)) break;
        }
    } else if (next == terminal::escape::kSingleShift3) {
        terminal::ReadByte(kSequenceWaitMs);
    } else {
        ReadCharacter(next);
    }
    return EscapeKey::other;
}

// A place on the screen relative to the row the line starts on. column runs
// to the width itself: a row filled to its end, the cursor still on it.
struct Place {
    int row = 0;
    int column = 0;
};

// Where the text of the given character widths ends when it starts at the
// column: a character that does not fit in what is left of a row begins the
// next one (a wide character leaves the last column empty).
Place EndOf(int startColumn, const std::vector<int>& widths, std::size_t count, int columns) {
    Place place{0, startColumn};
    for (std::size_t i = 0; i < count; ++i) {
        if (place.column + widths[i] > columns) {
            ++place.row;
            place.column = 0;
        }
        place.column += widths[i];
    }
    return place;
}

// The erasure of the characters from the index on at a dumb terminal, which
// takes no escape sequences: back over each column, a blank over it, back
// again. (Such a terminal cannot go back up past a wrapped row.)
std::string DumbErasure(const std::vector<int>& widths, std::size_t first) {
    std::size_t columns = 0;
    for (std::size_t i = first; i < widths.size(); ++i) columns += static_cast<std::size_t>(widths[i]);
    return std::string(columns, terminal::escape::kBackspace) + std::string(columns, ' ') +
           std::string(columns, terminal::escape::kBackspace);
}

// Lines typed at the terminal, with echo and editing. The editor knows
// where the line starts (the console counts the columns of what it writes)
// and the terminal's width, so it erases across wrapped rows and both
// columns of a wide character.
class TerminalLines : public LineSource {
public:
    explicit TerminalLines(int& column) : column_(column) {}

    std::optional<std::string> NextLine() override {
        characters_.clear();
        widths_.clear();
        start_ = column_;
        cursorRow_ = 0;
        for (;;) {
            terminal::Flush();
            const int byte = terminal::ReadByte(-1);
            if (byte == terminal::kFailed) EndOnReadFailure(errno);
            if (byte == terminal::kEnd) {
                if (characters_.empty()) return std::nullopt;
                return Line();
            }
            if (byte == '\r' || byte == '\n') {
                terminal::Echo("\n");
                column_ = 0;
                return Line();
            }
            if (byte == kBreak) terminal::Break();
            if (byte == 127 || byte == 8) {
                if (!characters_.empty()) EraseFrom(characters_.size() - 1);
            } else if (byte == terminal::escape::kEsc) {
                if (ReadEscapeKey() == EscapeKey::lone) EraseFrom(0);
            } else if (!IsControlByte(byte)) {
                Add(ReadCharacter(byte));
            }
            // Other control characters do not enter the line.
        }
    }

private:
    std::string Line() const {
        std::string line;
        for (const std::string& c : characters_) line += c;
        return line;
    }

    // A character typed into a full line rings the bell instead.
    void Add(const std::string& character) {
        if (character.empty()) return;
        if (characters_.size() >= kLineLimit) {
            terminal::Echo(terminal::escape::kBell);
            return;
        }
        const int width = terminal::UsesCp866() ? 1 : text::CharacterColumns(text::SequenceAt(character, 0).value);
        characters_.push_back(character);
        widths_.push_back(width);
        terminal::Echo(character);
        const Place end = EndOf(start_, widths_, widths_.size(), terminal::Columns());
        cursorRow_ = end.row;
        column_ = end.column;
    }

    // Removes the characters from the index on and blanks the screen from
    // where the first of them stood: the cursor goes up to that row and to
    // its column, then everything after it is erased.
    void EraseFrom(std::size_t first) {
        if (first >= characters_.size()) return;
        const int columns = terminal::Columns();
        Place place = EndOf(start_, widths_, first, columns);
        if (place.column >= columns) place = {place.row + 1, 0};
        std::string moves;
        if (terminal::IsDumb()) {
            moves = DumbErasure(widths_, first);
        } else {
            if (cursorRow_ > place.row) moves += terminal::escape::CursorUp(cursorRow_ - place.row);
            if (cursorRow_ < place.row) moves += terminal::escape::CursorDown(place.row - cursorRow_);
            moves += terminal::escape::CursorToColumn(place.column + 1);
            moves += terminal::escape::kEraseBelow;
        }
        characters_.resize(first);
        widths_.resize(first);
        terminal::Echo(moves);
        cursorRow_ = place.row;
        column_ = place.column;
    }

    int& column_;  // the console's count of the echo terminal's cursor column
    int start_ = 0;
    int cursorRow_ = 0;
    std::vector<std::string> characters_;
    std::vector<int> widths_;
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
// program's own text, well-formed UTF-8).
void Advance(int& column, std::string_view text) {
    if (!terminal::InputIsTerminal()) return;
    const int columns = terminal::Columns();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const text::Utf8Sequence character = text::SequenceAt(text, i);
        if (lead == '\n' || lead == '\r') {
            column = 0;
        } else if (!IsControlByte(lead)) {
            const int width = character.size > 0 ? text::CharacterColumns(character.value) : 1;
            column = (column + width > columns ? 0 : column) + width;
        }
        i += character.size > 0 ? character.size : 1;
    }
}

// The rest of a key whose first byte was read: function and cursor keys and
// UTF-8 characters are consumed whole; Ctrl+C is the Break.
void FinishKey(int byte) {
    if (byte == kBreak) terminal::Break();
    if (byte == terminal::escape::kEsc) {
        ReadEscapeKey();
    } else if (byte >= 0x80) {
        ReadCharacter(byte);
    }
}

}  // namespace

void StartConsole(int realRangeError) {
    ConsoleState& console = Console();
    if (terminal::InputIsTerminal()) {
        console.lines = std::make_unique<TerminalLines>(console.column);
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

void RefuseValue(std::string_view why) {
    WriteLine(why);
    base::ExitProgram(base::kRefusedExitCode, why);
}

namespace {

// The token quoted, in CP866 (its bytes as they stand) or in UTF-8 (its
// bytes that are no UTF-8 character in hex).
std::string Quoted(std::string_view token, bool cp866) {
    const std::string_view shown = token.substr(0, kRealTokenLimit);
    const std::string open = cp866 ? terminal::InLocale("«") : "«";
    const std::string close = cp866 ? terminal::InLocale("»") : "»";
    std::string text = open + text::Escaped(shown, cp866) + close;
    if (token.size() > shown.size()) text += "...";
    return text;
}

// Why the last read refused its number, in the locale's code set or in UTF-8.
std::string Refused(bool inLocale) {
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
    std::string text = std::string(why);
    if (refusal->status != ReadStatus::outOfRange) text += "; числа разделяются пробелами или концами строк";
    const std::string quoted = Quoted(refusal->token, inLocale && terminal::UsesCp866());
    return quoted + (inLocale ? terminal::InLocale(text) : text);
}

}  // namespace

std::string QuotedToken(std::string_view token) { return Quoted(token, terminal::UsesCp866()); }

std::string RefusedNumberExplanation() { return Refused(true); }

std::string RefusedNumberReason() { return Refused(false); }

bool PollTerminalKey(int timeoutMs) {
    if (!terminal::KeysAreTyped()) return false;
    terminal::Flush();
    const int byte = terminal::ReadByte(timeoutMs);
    if (byte < 0) return false;
    FinishKey(byte);
    return true;
}

}  // namespace console
