// The line editor in-process: keys as a terminal delivers them (bursts with
// pauses between them), the lines it makes of them, and what the screen
// shows of its echo after the prompt, at a given width and kind of terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "pty_session.h"
#include "scripted_terminal.h"
#include "terminal/terminal.h"
#include "text_helpers.h"

namespace {

using console::EditedLine;
using console::KeyKind;
using testing_support::Burst;
using testing_support::Repeated;
using testing_support::ScreenRows;
using testing_support::ScriptedKeyboard;

// An editing session after a prompt: every line up to the end of the keys.
struct Session {
    std::vector<std::string> lines;
    std::vector<bool> lost;  // of each line, and of the rest at the end
    EditedLine::Ending ending = EditedLine::Ending::end;
    std::string echo;
    std::vector<std::string> rows;  // the screen after the prompt and the echo
    int suspended = 0;
};

struct Scene {
    int columns = 80;
    bool dumb = false;
    bool cp866 = false;
    bool jobControl = true;
    std::size_t limit = console::kKeyboardLineLimit;
    std::string prompt = "n=";
};

Session Edit(const std::vector<Burst>& bursts, const Scene& scene = {}) {
    ScriptedKeyboard keyboard(bursts, scene.columns);
    keyboard.dumb = scene.dumb;
    keyboard.cp866 = scene.cp866;
    keyboard.jobControl = scene.jobControl;
    console::KeyReader keys(keyboard);
    console::LineEditor editor(keyboard, keys, scene.limit);
    Session session;
    console::LineStart start{console::ColumnAfter(0, scene.prompt, scene.columns, false), scene.prompt};
    for (;;) {
        EditedLine line = editor.Edit(start);
        start = {editor.column(), ""};
        session.lost.push_back(line.lostCharacters);
        if (line.ending != EditedLine::Ending::enter) {
            if (!line.text.empty()) session.lines.push_back(line.text);
            session.ending = line.ending;
            break;
        }
        session.lines.push_back(line.text);
    }
    session.echo = keyboard.echo;
    session.suspended = keyboard.suspended;
    std::string shown;  // as output processing passes it on, each line end after a carriage return
    for (const char c : scene.prompt + keyboard.echo) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    session.rows = ScreenRows(shown, 24, keyboard.Columns());
    return session;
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
        {"Backspace deletes one character",
         {{"12\x7f"
           "3\r"}},
         {"13"},
         {"n=13"}},
        {"so does Ctrl+H",
         {{"47\b"
           "6\r"}},
         {"46"},
         {"n=46"}},
        {"Backspace on an empty line does nothing",
         {{"\x7f"
           "5\r"}},
         {"5"},
         {"n=5"}},
        {"a lone Esc clears the line", {{"99\x1b"}, {"5\r"}}, {"5"}, {"n=5"}},
        {"Esc and a key in one burst is Alt with the key",
         {{"88\x1b"
           "6\r"}},
         {"88"},
         {"n=88"}},
        {"cursor keys and Ctrl+A do not enter the line",
         {{"4\x1b[D\x1bOA"
           "2\x01\r"}},
         {"42"},
         {"n=42"}},
        {"a function key ends at its final byte",
         {{"\x1b[15~"
           "7\r"}},
         {"7"},
         {"n=7"}},
        {"Esc then a control key: the Esc clears, the key acts", {{"3\x1b\r"}}, {""}, {"n="}},
        {"Enter is CR or LF", {{"1\r2\n"}}, {"1", "2"}, {"n=1", "2"}},
        {"the end of input ends a line without Enter", {{"8"}}, {"8"}, {"n=8"}},
    });
}

TEST(LineEditor, BytesThatFormNoCharacterAreDroppedAndTheNextKeyActs) {
    ExpectSessions({
        {"Enter right after a cut lead byte ends the line", {{"35\xd0\r"}}, {"35"}, {"n=35"}},
        {"Backspace after one erases the 5", {{"35\xd0\x7f\r"}}, {"3"}, {"n=3"}},
        {"the 5 that cut it off is a key of its own",
         {{"3\xd0"
           "5\r"}},
         {"35"},
         {"n=35"}},
        {"two bytes of three", {{"3\xe2\x82\r"}}, {"3"}, {"n=3"}},
        {"stray continuation bytes",
         {{"7\x9d\x9d\x7f"
           "5\r"}},
         {"5"},
         {"n=5"}},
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
    const Session erased = Edit({{"12\x7f"
                                  "3\r"},
                                 {"99\x1b"},
                                 {"7\r"}},
                                dumb);
    EXPECT_EQ(erased.lines, (std::vector<std::string>{"13", "7"}));
    EXPECT_EQ(erased.echo.find('\x1b'), std::string::npos) << testing::PrintToString(erased.echo);
    EXPECT_EQ(erased.rows[0], "n=13");
    EXPECT_EQ(erased.rows[1], "7");
}

// A line holds kKeyboardLineLimit bytes: 50 numbers pasted on one line fit.
// A key or a paste that would overflow it keeps what fits, rings the bell
// once for the run of characters cut, and marks the line as one that lost
// characters until it is emptied.
TEST(LineEditor, ALineHoldsItsLimitAndRingsOnceForWhatIsCut) {
    std::string fifty;  // the 50 values 1 to 50: 140 characters
    for (int i = 1; i <= 50; ++i) fifty += std::to_string(i) + (i < 50 ? " " : "");
    ASSERT_EQ(fifty.size(), 140u);
    const struct {
        const char* what;
        std::size_t limit;
        std::vector<Burst> keys;
        std::vector<std::string> lines;
        std::vector<bool> lost;
        int bells;
    } cases[] = {
        {"a pasted line of 140 characters", console::kKeyboardLineLimit, {{fifty + "\r"}}, {fifty}, {false, false}, 0},
        {"a pasted line of 5,000 characters",
         console::kKeyboardLineLimit,
         {{Repeated("7 ", 2500) + "\r"}},
         {Repeated("7 ", 2048)},
         {true, false},
         1},
        {"exactly the limit", 5, {{"12345\r"}}, {"12345"}, {false, false}, 0},
        {"a paste one byte over", 5, {{"123456\r"}}, {"12345"}, {true, false}, 1},
        {"each key typed into a full line rings", 5, {{"12345"}, {"6"}, {"7\r"}}, {"12345"}, {true, false}, 2},
        {"a key after an erased one fits",
         5,
         {{"123456\x7f"
           "a\r"}},
         {"1234a"},
         {true, false},
         1},
        {"a wide character counts its bytes", 5, {{"1234Ж5\r"}}, {"12345"}, {true, false}, 1},
        {"a line emptied has lost nothing", 5, {{"1234567\x1b"}, {"12\r"}}, {"12"}, {false, false}, 1},
        {"nor one erased to nothing",
         3,
         {{"1234\x7f\x7f\x7f"
           "5\r"}},
         {"5"},
         {false, false},
         1},
        {"the mark ends with the line", 3, {{"1234\r56\r"}}, {"123", "56"}, {true, false, false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.limit = c.limit;
        const Session session = Edit(c.keys, scene);
        EXPECT_EQ(session.lines, c.lines);
        EXPECT_EQ(session.lost, c.lost);
        EXPECT_EQ(std::count(session.echo.begin(), session.echo.end(), '\a'), c.bells);
    }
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
        {20, {{"0000000001\x1b"}}, prompt, ""},                                        // Esc clears every row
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

// What the terminal answers to a query that comes late, while a line is
// typed, is dropped whole, never taken for keys; its bytes may come slower
// than a key's.
TEST(LineEditor, TheTerminalsAnswersAreNotKeys) {
    ExpectSessions({
        {"the kitty graphics answer", {{"1\x1b_Gi=31;OK\x1b\\2\r"}}, {"12"}, {"n=12"}},
        {"an error answer", {{"1\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\2\r"}}, {"12"}, {"n=12"}},
        {"the device attributes", {{"1\x1b[?62;4;22c2\r"}}, {"12"}, {"n=12"}},
        {"a device control string", {{"1\x1bP1$r0m\x1b\\2\r"}}, {"12"}, {"n=12"}},
        {"an answer in two pieces", {{"1\x1b_Gi=31"}, {";OK\x1b\\2\r", 0, 150}}, {"12"}, {"n=12"}},
        {"the attributes in two pieces", {{"1\x1b[?6"}, {"2;4c2\r", 0, 150}}, {"12"}, {"n=12"}},
        {"a key's rest that comes late is keys of its own", {{"1\x1b["}, {"D2\r", 0, 150}}, {"1D2"}, {"n=1D2"}},
    });
}

// Ctrl+Z stops the program where the shell has job control (and the
// terminal stays as it is where it has none); once the program is continued,
// after Ctrl+Z or a stop from outside, the prompt's row is written again with
// what was typed, and editing goes on from there.
TEST(LineEditor, AfterAStopThePromptsRowIsWrittenAgain) {
    const std::string prompt = "Введите размер таблицы: n=";
    const struct {
        const char* what;
        bool jobControl;
        std::vector<Burst> keys;
        std::vector<std::string> rows;
        int suspended;
    } cases[] = {
        {"Ctrl+Z",
         true,
         {{"12\x1a"},
          {"\x7f"
           "3\r"}},
         {prompt + "12", "[1]+  Stopped", "$ fg", "probe", prompt + "13"},
         1},
        {"Ctrl+Z without job control",
         false,
         {{"12\x1a"
           "3\r"}},
         {prompt + "123"},
         1},
        {"a stop from outside",
         true,
         {{"45"}, {"6\r", 0, -1, true}},
         {prompt + "45", "[1]+  Stopped", "$ fg", "probe", prompt + "456"},
         0},
        {"an empty line", true, {{"\x1a"}, {"7\r"}}, {prompt, "[1]+  Stopped", "$ fg", "probe", prompt + "7"}, 1},
        // At 30 columns the prompt and the line take two rows: Esc erases both.
        {"a wrapped line",
         true,
         {{"1234567", 30}, {"\x1a"}, {"\x1b"}},
         {prompt + "1234", "567", "[1]+  Stopped", "$ fg", "probe", prompt},
         1},
        // Resized while stopped (the screen shown at the new width): the
        // prompt's row wraps anew, and the line starts where it now ends.
        {"a resize while stopped",
         true,
         {{"12"}, {"\x1b", 20, -1, true}},
         {"Введите размер табли", "цы: n=12", "[1]+  Stopped", "$ fg", "probe", "Введите размер табли", "цы: n="},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.prompt = prompt;
        scene.jobControl = c.jobControl;
        const Session session = Edit(c.keys, scene);
        EXPECT_EQ(session.suspended, c.suspended);
        for (std::size_t row = 0; row < 8; ++row) {
            EXPECT_EQ(session.rows[row], row < c.rows.size() ? c.rows[row] : "") << "row " << row;
        }
    }
}

// Over a line many rows long, Backspace and Esc still find their rows, with
// wide characters too (each row of 20 holds 10, the prompt's row one).
TEST(LineEditor, ErasingWorksOverLinesManyRowsLong) {
    const std::string prompt = "Сколько чисел: n=";  // 17 columns
    const struct {
        const char* what;
        std::string keys;
        std::vector<std::string> rows;
    } cases[] = {
        {"400 characters, 25 erased", Repeated("0", 400) + Repeated("\x7f", 25),
         [] {
             std::vector<std::string> rows{"Сколько чисел: n=000"};
             for (int i = 0; i < 18; ++i) rows.push_back(Repeated("0", 20));
             rows.push_back(Repeated("0", 12));
             return rows;
         }()},
        {"200 wide characters, 15 erased", Repeated("日", 200) + Repeated("\x7f", 15),
         [] {
             std::vector<std::string> rows{"Сколько чисел: n=日"};
             for (int i = 0; i < 18; ++i) rows.push_back(Repeated("日", 10));
             rows.push_back(Repeated("日", 4));
             return rows;
         }()},
        {"Esc after 400 characters", Repeated("0", 400) + "\x1b", {"Сколько чисел: n="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.columns = 20;
        scene.prompt = prompt;
        const Session session = Edit({{c.keys}}, scene);
        for (std::size_t row = 0; row < 24; ++row) {
            EXPECT_EQ(session.rows[row], row < c.rows.size() ? c.rows[row] : "") << "row " << row;
        }
    }
}

TEST(LineEditor, CtrlCAndAFailedReadEndTheLine) {
    EXPECT_EQ(Edit({{"12\x03"
                     "3\r"}})
                  .ending,
              EditedLine::Ending::interrupted);
    EXPECT_EQ(Edit({{"3\xd0\x03"}}).ending, EditedLine::Ending::interrupted);  // after a cut character

    ScriptedKeyboard keyboard({{"12"}}, 80);
    keyboard.ending = terminal::kFailed;
    console::KeyReader keys(keyboard);
    console::LineEditor editor(keyboard, keys);
    const EditedLine line = editor.Edit({});
    EXPECT_EQ(line.ending, EditedLine::Ending::failed);
    EXPECT_EQ(line.error, EIO);
}

// The keys of the chart's key wait: each whole, however many bytes.
TEST(KeyReader, EachKeyIsReadWhole) {
    ScriptedKeyboard keyboard({{"\x1b[15~"}, {"\x1bOP"}, {"ж"}, {"\x1b"}, {"x"}}, 80);
    console::KeyReader keys(keyboard);
    for (const KeyKind kind :
         {KeyKind::ignored, KeyKind::ignored, KeyKind::character, KeyKind::clear, KeyKind::character}) {
        EXPECT_EQ(keys.Next(-1).kind, kind);
    }
    EXPECT_EQ(keys.Next(10).kind, KeyKind::timeout);
}

}  // namespace
