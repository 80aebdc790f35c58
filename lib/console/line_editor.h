// The line editor of the keyboard on its own: keys in, the line and its echo
// out (Backspace, Esc, Enter, rows wrapped at the terminal's edge, wide
// characters). It reads from and echoes to the terminal it is given, with
// that terminal's width and kind, so that tables of keys can drive it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {

// How many bytes a keyboard line holds: room for 50 numbers pasted from a
// task sheet or a spreadsheet.
inline constexpr std::size_t kKeyboardLineLimit = 4096;

// The terminal the keys are typed at, as the editor sees it.
class KeyboardTerminal {
public:
    virtual ~KeyboardTerminal() = default;
    // One byte of the keyboard within timeoutMs (negative: wait for ever):
    // the byte, or terminal::kTimeout, kEnd, kFailed (errno says why), or,
    // for a wait without limit, kResumed (the program was stopped and has
    // been continued).
    virtual int ReadByte(int timeoutMs) = 0;
    // Writes bytes as they are where the keys are echoed.
    virtual void Echo(std::string_view bytes) = 0;
    // The width in columns, as it is now.
    virtual int Columns() = 0;
    // Ctrl+Z: stops the program as a job, where the shell has job control;
    // returns once it runs again (at once where it cannot be stopped).
    virtual void Suspend() = 0;
    // Whether it takes no escape sequences (TERM=dumb).
    virtual bool IsDumb() = 0;
    // Whether every byte is a character of its own (a CP866 locale).
    virtual bool UsesCp866() = 0;
};

// What one key is.
enum class KeyKind {
    character,  // a character that prints: its bytes
    enter,      // CR or LF
    erase,      // Backspace (DEL or Ctrl+H)
    clear,      // Esc alone
    interrupt,  // Ctrl+C
    suspend,    // Ctrl+Z
    ignored,    // a cursor or function key, Alt with a key, another control key, bytes that form no
                // character, an answer of the terminal (APC, DCS, device attributes)
    resumed,    // the program was stopped and has been continued
    timeout,    // no key within the time given
    end,        // the end of input
    failed,     // reading failed
};

struct Key {
    explicit Key(KeyKind kind, std::string bytes = "", int error = 0)
        : kind(kind), bytes(std::move(bytes)), error(error) {}
    KeyKind kind;
    std::string bytes;  // of a character
    int error;          // of a failed read: errno
};

// Reads whole keys: an escape sequence or a UTF-8 character as one key, a
// byte that breaks a character off given back to act as the key it is. An
// answer of the terminal to a query (an application program command, a
// device control string, the device attributes) is read whole and ignored,
// so that an answer that comes late is never taken for typed keys.
class KeyReader {
public:
    explicit KeyReader(KeyboardTerminal& terminal) : terminal_(terminal) {}
    // The next key, its first byte waited for up to timeoutMs (negative: for
    // ever); the rest of a key that has begun comes within a short wait.
    Key Next(int timeoutMs);
    // Forgets the bytes given back: what was typed ahead is being discarded.
    void Discard() { givenBack_.clear(); }

private:
    int Byte(int timeoutMs);
    void GiveBack(int byte);
    std::string ReadCharacter(int lead);
    KeyKind ReadEscapeKey();
    void SkipString();

    KeyboardTerminal& terminal_;
    std::string givenBack_;
};

// A place on the screen relative to the row a line starts on. column runs to
// the width itself: a row filled to its end, the cursor still on it.
struct Place {
    int row = 0;
    int column = 0;
};

// Where text of the given character widths ends when it starts at the
// column: a character that does not fit in what is left of a row begins the
// next one (a wide character leaves the last column empty).
Place EndOf(int startColumn, const std::vector<int>& widths, std::size_t count, int columns);

// The erasure of the characters from the index on at a dumb terminal, which
// takes no escape sequences: back over each column, a blank over it, back
// again. (Such a terminal cannot go back up past a wrapped row.)
std::string DumbErasure(const std::vector<int>& widths, std::size_t first);

// The column the cursor reaches from the given one over text written as it
// is (line ends back to column 0, control bytes taking none, a character
// that does not fit beginning the next row); bytes that form no UTF-8
// character take one column each, as does every byte in a CP866 locale.
int ColumnAfter(int column, std::string_view text, int columns, bool cp866);

// Where a line starts: the cursor's column, and what the row holds before
// it (the bytes as they were echoed), which is written again when the
// program is continued after a stop.
struct LineStart {
    int column = 0;
    std::string row;
};

// One edited line and how it ended.
struct EditedLine {
    enum class Ending {
        enter,        // Enter: a line end was echoed, the cursor is at column 0
        end,          // the end of input
        failed,       // reading failed (error)
        interrupted,  // Ctrl+C
    };
    Ending ending = Ending::enter;
    std::string text;
    // A key or a paste would have overflowed the line and was cut: the line
    // has lost characters (unless it was emptied since) and is not to be read.
    bool lostCharacters = false;
    int error = 0;
};

// The line editor: echo, Backspace, Esc, Enter. A key or a paste that
// would overflow the line keeps what fits and rings the bell, once for the
// characters that are cut one after another. It knows where the line starts
// (the column the console's own writing left the cursor at) and reads the
// terminal's width at each edit, so it erases across wrapped rows and both
// columns of a wide character. Ctrl+Z stops the program where the shell has
// job control; once continued, the row of the prompt is written again with
// what was typed.
class LineEditor {
public:
    LineEditor(KeyboardTerminal& terminal, KeyReader& keys, std::size_t limit = kKeyboardLineLimit)
        : terminal_(terminal), keys_(keys), limit_(limit) {}
    // Edits one line from the start; column() is where the cursor stands
    // afterwards.
    EditedLine Edit(const LineStart& start);
    int column() const { return end_.column; }

private:
    std::string Line() const;
    void Add(const std::string& character);
    void EraseFrom(std::size_t first);
    void Redraw();
    // The place of the line's end at the terminal's width now.
    Place End();

    KeyboardTerminal& terminal_;
    KeyReader& keys_;
    std::size_t limit_;
    LineStart start_;
    Place end_;              // where the line ends, at the width it was laid out for
    int layoutColumns_ = 0;  // that width
    std::size_t bytes_ = 0;
    bool lostCharacters_ = false;
    bool ringing_ = false;  // the last key was cut and rang the bell
    std::vector<std::string> characters_;
    std::vector<int> widths_;
};

}  // namespace console
