// The line editor in-process: keys as a terminal delivers them (bursts with
// pauses between them), the lines it makes of them, and what the screen
// shows of its echo after the prompt, at a given width and kind of terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "pty_session.h"
#include "terminal/terminal.h"

namespace {

using console::EditedLine;
using console::KeyKind;
using testing_support::ScreenRows;

// Bytes that arrive together; the terminal may be resized to the given width
// before they do.
struct Burst {
    std::string bytes;
    int columns = 0;  // the new width, or 0: unchanged
};

// A terminal that delivers the bursts in order. A read with a time limit at
// the end of a burst finds nothing (the pause before the next), a read
// without one goes on to the next burst; after the last comes the ending.
class ScriptedKeyboard : public console::KeyboardTerminal {
public:
    ScriptedKeyboard(std::vector<Burst> bursts, int columns) : bursts_(std::move(bursts)), columns_(columns) {
        if (!bursts_.empty() && bursts_[0].columns != 0) columns_ = bursts_[0].columns;
    }

    int ReadByte(int timeoutMs) override {
        while (burst_ < bursts_.size() && at_ == bursts_[burst_].bytes.size()) {
            if (timeoutMs >= 0) return terminal::kTimeout;
            ++burst_;
            at_ = 0;
            if (burst_ < bursts_.size() && bursts_[burst_].columns != 0) columns_ = bursts_[burst_].columns;
        }
        if (burst_ == bursts_.size()) {
            if (timeoutMs >= 0) return terminal::kTimeout;
            if (ending == terminal::kFailed) errno = EIO;
            return ending;
        }
        return static_cast<unsigned char>(bursts_[burst_].bytes[at_++]);
    }
    void Echo(std::string_view bytes) override { echo += bytes; }
    int Columns() override { return columns_; }
    bool IsDumb() override { return dumb; }
    bool UsesCp866() override { return cp866; }

    std::string echo;
    bool dumb = false;
    bool cp866 = false;
    int ending = terminal::kEnd;

private:
    std::vector<Burst> bursts_;
    std::size_t burst_ = 0;
    std::size_t at_ = 0;
    int columns_;
};

// An editing session after a prompt: every line up to the end of the keys.
struct Session {
    std::vector<std::string> lines;
    EditedLine::Ending ending = EditedLine::Ending::end;
    std::string echo;
    std::vector<std::string> rows;  // the screen after the prompt and the echo
};

struct Scene {
    int columns = 80;
    bool dumb = false;
    bool cp866 = false;
    std::size_t limit = console::kKeyboardLineLimit;
    std::string prompt = "n=";
};

// The bytes as the terminal's output processing passes them on: each line
// end after a carriage return.
std::string WithCarriageReturns(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return shown;
}

Session Edit(const std::vector<Burst>& bursts, const Scene& scene = {}) {
    ScriptedKeyboard keyboard(bursts, scene.columns);
    keyboard.dumb = scene.dumb;
    keyboard.cp866 = scene.cp866;
    console::KeyReader keys(keyboard);
    console::LineEditor editor(keyboard, keys, scene.limit);
    Session session;
    int column = console::ColumnAfter(0, scene.prompt, scene.columns, false);
    for (;;) {
        EditedLine line = editor.Edit(column);
        column = editor.column();
        if (line.ending != EditedLine::Ending::enter) {
            if (!line.text.empty()) session.lines.push_back(line.text);
            session.ending = line.ending;
            break;
        }
        session.lines.push_back(line.text);
    }
    session.echo = keyboard.echo;
    session.rows = ScreenRows(WithCarriageReturns(scene.prompt + keyboard.echo), 24, keyboard.Columns());
    return session;
}

std::string Repeated(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

// Each case: the keys, the lines they make and the rows the screen shows
// (from the prompt's on; the rest blank).
struct KeysCase {
    const char* what;
    std::vector<Burst> keys;
    std::vector<std::string> lines;
    std::vector<std::string> rows;
};

void ExpectSessions(const std::vector<KeysCase>& cases, const Scene& scene = {}) {
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Session session = Edit(c.keys, scene);
        EXPECT_EQ(session.lines, c.lines);
        for (std::size_t row = 0; row < session.rows.size(); ++row) {
            EXPECT_EQ(session.rows[row], row < c.rows.size() ? c.rows[row] : "") << "row " << row;
        }
    }
}

TEST(LineEditor, EditingKeysShapeTheLine) {
    ExpectSessions({
        {"Backspace deletes one character", {{"12\x7f" "3\r"}}, {"13"}, {"n=13"}},
        {"so does Ctrl+H", {{"47\b" "6\r"}}, {"46"}, {"n=46"}},
        {"Backspace on an empty line does nothing", {{"\x7f" "5\r"}}, {"5"}, {"n=5"}},
        {"a lone Esc clears the line", {{"99\x1b"}, {"5\r"}}, {"5"}, {"n=5"}},
        {"Esc and a key in one burst is Alt with the key", {{"88\x1b" "6\r"}}, {"88"}, {"n=88"}},
        {"cursor keys and Ctrl+A do not enter the line", {{"4\x1b[D\x1bOA" "2\x01\r"}}, {"42"}, {"n=42"}},
        {"a function key ends at its final byte", {{"\x1b[15~" "7\r"}}, {"7"}, {"n=7"}},
        {"Esc then a control key: the Esc clears, the key acts", {{"3\x1b\r"}}, {""}, {"n="}},
        {"Enter is CR or LF", {{"1\r2\n"}}, {"1", "2"}, {"n=1", "2"}},
        {"the end of input ends a line without Enter", {{"8"}}, {"8"}, {"n=8"}},
    });
}

TEST(LineEditor, BytesThatFormNoCharacterAreDroppedAndTheNextKeyActs) {
    ExpectSessions({
        {"Enter right after a cut lead byte ends the line", {{"35\xd0\r"}}, {"35"}, {"n=35"}},
        {"Backspace after one erases the 5", {{"35\xd0\x7f\r"}}, {"3"}, {"n=3"}},
        {"the 5 that cut it off is a key of its own", {{"3\xd0" "5\r"}}, {"35"}, {"n=35"}},
        {"two bytes of three", {{"3\xe2\x82\r"}}, {"3"}, {"n=3"}},
        {"stray continuation bytes", {{"7\x9d\x9d\x7f" "5\r"}}, {"5"}, {"n=5"}},
        {"a lead byte whose rest never comes", {{"4\xd0"}, {"\r"}}, {"4"}, {"n=4"}},
        {"a lone Esc after a cut character still clears", {{"35\xd0\x1b"}, {"7\r"}}, {"7"}, {"n=7"}},
        {"Cyrillic letters are one character each", {{"7Жж\x7f\x7f\r"}}, {"7"}, {"n=7"}},
    });
}

// The kinds of terminal: a CP866 locale takes every byte as a character (the
// echo as typed, Backspace one byte); a dumb terminal is erased with
// backspaces and blanks, never an escape sequence.
TEST(LineEditor, TheTerminalsKindShapesTheEcho) {
    Scene cp866;
    cp866.cp866 = true;
    const Session letters = Edit({{"7\x86\x86\x7f\x7f\r"}}, cp866);
    EXPECT_EQ(letters.lines, std::vector<std::string>{"7"});
    EXPECT_EQ(letters.echo.substr(0, 3), "7\x86\x86");

    Scene dumb;
    dumb.dumb = true;
    const Session erased = Edit({{"12\x7f" "3\r"}, {"99\x1b"}, {"7\r"}}, dumb);
    EXPECT_EQ(erased.lines, (std::vector<std::string>{"13", "7"}));
    EXPECT_EQ(erased.echo.find('\x1b'), std::string::npos) << testing::PrintToString(erased.echo);
    EXPECT_EQ(erased.rows[0], "n=13");
    EXPECT_EQ(erased.rows[1], "7");
}

TEST(LineEditor, ALineHoldsItsLimitAndRingsForMore) {
    Scene scene;
    scene.limit = 5;
    const Session full = Edit({{"12345678\r"}}, scene);
    EXPECT_EQ(full.lines, std::vector<std::string>{"12345"});
    EXPECT_EQ(full.echo, "12345\a\a\a\n");
    // The limit counts characters, not bytes; a freed place takes the next.
    const Session letters = Edit({{"ЖЖЖЖЖЖ\x7f" "1\r"}}, scene);
    EXPECT_EQ(letters.lines, std::vector<std::string>{"ЖЖЖЖ1"});
    // At the keyboard's own limit.
    const Session limit = Edit({{Repeated("0", console::kKeyboardLineLimit + 4) + "\r"}});
    EXPECT_EQ(limit.lines, std::vector<std::string>{Repeated("0", console::kKeyboardLineLimit)});
}

// Erasing follows the rows the line has wrapped onto and both columns of a
// wide character, at the width the terminal has now.
TEST(LineEditor, ErasingFollowsWrappedRowsAndWideCharacters) {
    // The prompt takes 17 columns: on a terminal 20 wide the answer wraps
    // after 3 characters.
    const std::string prompt = "Сколько чисел: n=";
    const struct {
        int columns;
        std::vector<Burst> keys;
        std::string firstRow, secondRow;
    } cases[] = {
        {20, {{"0000000001" + std::string(8, '\x7f')}}, prompt + "00", ""},
        {80, {{"", 20}, {"0000000001" + std::string(8, '\x7f')}}, prompt + "00", ""},  // the resize is followed
        {20, {{"0000000001\x1b"}}, prompt, ""},                                     // Esc clears every row
        {20, {{"1日日\x7f"}}, prompt + "1日", ""},  // the wide character had wrapped whole
        {20, {{"1日日\x7f\x7f"}}, prompt + "1", ""},
        {80, {{"12日本\x7f\x7fx"}}, prompt + "12x", ""},  // both columns of each erased
        {20, {{"0000\x7f"}}, prompt + "000", ""},         // back from the next row to the full one
        {17, {{"12\x7f"}}, prompt, "1"},                  // the prompt itself fills the row
        {20, {{"000000000000000000000000000"}, {"\x7f\x7f\x7f\x7f"}}, prompt + "000", "00000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys.back().bytes) + " at " + std::to_string(c.columns));
        Scene scene;
        scene.columns = c.columns;
        scene.prompt = prompt;
        const Session session = Edit(c.keys, scene);
        EXPECT_EQ(session.rows[0], c.firstRow);
        EXPECT_EQ(session.rows[1], c.secondRow);
        EXPECT_EQ(session.rows[2], "");
    }
}

TEST(LineEditor, CtrlCAndAFailedReadEndTheLine) {
    EXPECT_EQ(Edit({{"12\x03" "3\r"}}).ending, EditedLine::Ending::interrupted);
    EXPECT_EQ(Edit({{"3\xd0\x03"}}).ending, EditedLine::Ending::interrupted);  // after a cut character

    ScriptedKeyboard keyboard({{"12"}}, 80);
    keyboard.ending = terminal::kFailed;
    console::KeyReader keys(keyboard);
    console::LineEditor editor(keyboard, keys);
    const EditedLine line = editor.Edit(0);
    EXPECT_EQ(line.ending, EditedLine::Ending::failed);
    EXPECT_EQ(line.error, EIO);
}

// The keys of the chart's key wait: each whole, however many bytes.
TEST(KeyReader, EachKeyIsReadWhole) {
    ScriptedKeyboard keyboard({{"\x1b[15~"}, {"\x1bOP"}, {"ж"}, {"\x1b"}, {"x"}}, 80);
    console::KeyReader keys(keyboard);
    for (const KeyKind kind : {KeyKind::ignored, KeyKind::ignored, KeyKind::character, KeyKind::clear,
                               KeyKind::character}) {
        EXPECT_EQ(keys.Next(-1).kind, kind);
    }
    EXPECT_EQ(keys.Next(10).kind, KeyKind::timeout);
}

}  // namespace
