// The line editor: keys read whole, the line built and echoed, erasing
// across wrapped rows.
#include "console/line_editor.h"

#include <cerrno>

#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "text/text_columns.h"
#include "text/utf8.h"

namespace console {
namespace {

namespace escape = terminal::escape;

constexpr int kBreak = 3;     // Ctrl+C
constexpr int kSuspend = 26;  // Ctrl+Z
constexpr int kDelete = 127;
// How long the rest of a key (an escape sequence, a UTF-8 character) may take
// to arrive after its first byte; and the rest of a terminal's answer, which
// may come over a slow link.
constexpr int kSequenceWaitMs = 40;
constexpr int kAnswerWaitMs = 400;

bool IsControlByte(int byte) { return byte < 32 || byte == kDelete; }

// Whether a byte read from the keyboard (not a timeout or the end of input)
// continues a UTF-8 character.
bool ContinuesCharacter(int byte) { return byte >= 0 && text::IsContinuationByte(static_cast<unsigned char>(byte)); }

}  // namespace

int KeyReader::Byte(int timeoutMs) {
    if (givenBack_.empty()) return terminal_.ReadByte(timeoutMs);
    const auto byte = static_cast<unsigned char>(givenBack_.front());
    givenBack_.erase(0, 1);
    return byte;
}

void KeyReader::GiveBack(int byte) {
    if (byte >= 0) givenBack_.insert(givenBack_.begin(), static_cast<char>(byte));
}

// One character whose first byte was read: the byte itself in a CP866
// locale; in UTF-8 the whole character, or "" when the bytes form none (a
// stray continuation byte, a lead byte cut short). A byte that breaks a
// character off is given back, to act as the key it is.
std::string KeyReader::ReadCharacter(int lead) {
    std::string character(1, static_cast<char>(lead));
    if (terminal_.UsesCp866() || lead < 0x80) return character;
    const int length = text::SequenceLength(static_cast<unsigned char>(lead));
    for (int i = 1; i < length; ++i) {
        const int byte = Byte(kSequenceWaitMs);
        if (!ContinuesCharacter(byte)) {
            GiveBack(byte);
            return "";
        }
        character.push_back(static_cast<char>(byte));
    }
    return length == 0 ? "" : character;
}

// The rest of a string sent by the terminal (an application program command
// or a device control string) up to its terminator, or until its bytes stop
// coming.
void KeyReader::SkipString() {
    const char terminator = escape::kStringTerminator[1];
    for (int byte = Byte(kAnswerWaitMs), last = 0; byte >= 0; last = byte, byte = Byte(kAnswerWaitMs)) {
        if (last == escape::kEsc && byte == terminator) return;
    }
}

// The rest of a key that began with Esc: CSI ("[", parameters, one final
// byte), SS3 ("O" and one byte), or Alt and a character: one key, ignored.
// A string (APC, DCS) or the device attributes ("[?" ... "c") are the
// terminal's answers: ignored as well. Esc alone (nothing followed at once)
// clears; a control byte right after it is given back to act on its own.
KeyKind KeyReader::ReadEscapeKey() {
    const int next = Byte(kSequenceWaitMs);
    if (next < 0) return KeyKind::clear;
    if (IsControlByte(next)) {
        GiveBack(next);
        return KeyKind::clear;
    }
    if (next == escape::kApplicationCommand || next == escape::kDeviceControl) {
        SkipString();
    } else if (next == escape::kControlSequence) {
        // A private marker first: an answer, whose bytes may come slower.
        int byte = Byte(kSequenceWaitMs);
        const int wait = byte == escape::kPrivateMarker ? kAnswerWaitMs : kSequenceWaitMs;
        while (byte >= 0 && !escape::IsFinalByte(byte)) byte = Byte(wait);
    } else if (next == escape::kSingleShift3) {
        Byte(kSequenceWaitMs);
    } else {
        ReadCharacter(next);
    }
    return KeyKind::ignored;
}

Key KeyReader::Next(int timeoutMs) {
    const int byte = Byte(timeoutMs);
    if (byte == terminal::kTimeout) return Key(KeyKind::timeout);
    if (byte == terminal::kEnd) return Key(KeyKind::end);
    if (byte == terminal::kFailed) return Key(KeyKind::failed, "", errno);
    if (byte == terminal::kResumed) return Key(KeyKind::resumed);
    if (byte == '\r' || byte == '\n') return Key(KeyKind::enter);
    if (byte == kBreak) return Key(KeyKind::interrupt);
    if (byte == kSuspend) return Key(KeyKind::suspend);
    if (byte == kDelete || byte == escape::kBackspace) return Key(KeyKind::erase);
    if (byte == escape::kEsc) return Key(ReadEscapeKey());
    // Other control characters do not enter the line.
    if (IsControlByte(byte)) return Key(KeyKind::ignored);
    std::string character = ReadCharacter(byte);
    if (character.empty()) return Key(KeyKind::ignored);
    return Key(KeyKind::character, std::move(character));
}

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

std::string DumbErasure(const std::vector<int>& widths, std::size_t first) {
    std::size_t columns = 0;
    for (std::size_t i = first; i < widths.size(); ++i) columns += static_cast<std::size_t>(widths[i]);
    return std::string(columns, escape::kBackspace) + std::string(columns, ' ') +
           std::string(columns, escape::kBackspace);
}

int ColumnAfter(int column, std::string_view text, int columns, bool cp866) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const text::Utf8Sequence character = cp866 ? text::Utf8Sequence{lead, 1} : text::SequenceAt(text, i);
        if (lead == '\n' || lead == '\r') {
            column = 0;
        } else if (!IsControlByte(lead)) {
            const int width = character.size > 0 && !cp866 ? text::CharacterColumns(character.value) : 1;
            column = (column + width > columns ? 0 : column) + width;
        }
        i += character.size > 0 ? character.size : 1;
    }
    return column;
}

EditedLine LineEditor::Edit(const LineStart& start) {
    characters_.clear();
    widths_.clear();
    bytes_ = 0;
    lostCharacters_ = ringing_ = false;
    start_ = start;
    layoutColumns_ = terminal_.Columns();
    end_ = {0, start.column};
    for (;;) {
        // After a cut character, a key that is there at once is of the same
        // paste: a key that comes later rings the bell again.
        const Key key = keys_.Next(ringing_ ? 0 : -1);
        if (key.kind != KeyKind::character) ringing_ = false;
        switch (key.kind) {
            case KeyKind::enter:
                terminal_.Echo("\n");
                end_ = {0, 0};
                return {EditedLine::Ending::enter, Line(), lostCharacters_};
            case KeyKind::end: return {EditedLine::Ending::end, Line(), lostCharacters_};
            case KeyKind::failed: return {EditedLine::Ending::failed, Line(), lostCharacters_, key.error};
            case KeyKind::interrupt: return {EditedLine::Ending::interrupted, Line(), lostCharacters_};
            case KeyKind::erase:
                if (!characters_.empty()) EraseFrom(characters_.size() - 1);
                break;
            case KeyKind::clear: EraseFrom(0); break;
            case KeyKind::character: Add(key.bytes); break;
            case KeyKind::suspend: terminal_.Suspend(); break;
            case KeyKind::resumed: Redraw(); break;
            case KeyKind::ignored:
            case KeyKind::timeout: break;
        }
    }
}

std::string LineEditor::Line() const {
    std::string line;
    line.reserve(bytes_);
    for (const std::string& c : characters_) line += c;
    return line;
}

Place LineEditor::End() {
    const int columns = terminal_.Columns();
    if (columns != layoutColumns_) {
        layoutColumns_ = columns;
        end_ = EndOf(start_.column, widths_, widths_.size(), columns);
    }
    return end_;
}

// A character that would overflow the line is cut, the bell rung for the
// first of the characters cut in one key or paste.
void LineEditor::Add(const std::string& character) {
    if (bytes_ + character.size() > limit_) {
        lostCharacters_ = true;
        if (!ringing_) terminal_.Echo(escape::kBell);
        ringing_ = true;
        return;
    }
    const int width = terminal_.UsesCp866() ? 1 : text::CharacterColumns(text::SequenceAt(character, 0).value);
    Place end = End();
    characters_.push_back(character);
    widths_.push_back(width);
    bytes_ += character.size();
    terminal_.Echo(character);
    ringing_ = false;
    if (end.column + width > layoutColumns_) end = {end.row + 1, 0};
    end_ = {end.row, end.column + width};
}

// Removes the characters from the index on and blanks the screen from where
// the first of them stood: the cursor goes up to that row and to its
// column, then everything after it is erased. A line emptied has lost
// nothing any more.
void LineEditor::EraseFrom(std::size_t first) {
    if (first >= characters_.size()) return;
    const int cursorRow = End().row;
    const int columns = layoutColumns_;
    Place place = EndOf(start_.column, widths_, first, columns);
    if (place.column >= columns) place = {place.row + 1, 0};
    std::string moves;
    if (terminal_.IsDumb()) {
        moves = DumbErasure(widths_, first);
    } else {
        if (cursorRow > place.row) moves += escape::CursorUp(cursorRow - place.row);
        if (cursorRow < place.row) moves += escape::CursorDown(place.row - cursorRow);
        moves += escape::CursorToColumn(place.column + 1);
        moves += escape::kEraseBelow;
    }
    for (std::size_t i = first; i < characters_.size(); ++i) bytes_ -= characters_[i].size();
    characters_.resize(first);
    widths_.resize(first);
    terminal_.Echo(moves);
    end_ = place;
    if (characters_.empty()) lostCharacters_ = false;
}

// The program has been continued after a stop, and the screen may show
// anything at the cursor (the shell's words on the job): the prompt's row
// is written again at the start of the cursor's row, then the line.
void LineEditor::Redraw() {
    std::string bytes = "\r";
    if (!terminal_.IsDumb()) bytes += escape::kEraseBelow;
    bytes += start_.row;
    bytes += Line();
    terminal_.Echo(bytes);
    layoutColumns_ = terminal_.Columns();
    start_.column = ColumnAfter(0, start_.row, layoutColumns_, terminal_.UsesCp866());
    end_ = EndOf(start_.column, widths_, widths_.size(), layoutColumns_);
}

}  // namespace console
