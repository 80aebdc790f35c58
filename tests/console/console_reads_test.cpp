// The console's reads in-process, on a scripted terminal: at the keyboard a
// refused value is said on the screen, what was typed ahead is dropped and
// the value is asked for again; the prompts are broken between words at the
// terminal's width; the record of the dialogue keeps each question and the
// values accepted for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "scripted_terminal.h"
#include "text_helpers.h"

namespace {

using testing_support::Answers;
using testing_support::Burst;
using testing_support::Repeated;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

// A dialogue of both kinds of value: n, then the n values of X.
void AskTable() {
    console::WriteText("Введите размер таблицы: n=");
    const int n = console::ReadInteger("n");
    console::WriteLine("Введите массив X");
    for (int i = 1; i <= n; ++i) console::ReadReal("X[" + std::to_string(i) + "]");
}

// The screen's rows that hold the text, joined (a message broken between
// words takes several).
bool Shows(ScriptedConsole& terminal, const std::string& text) {
    std::string screen;
    for (const std::string& row : terminal.Rows(60)) screen += row + " ";
    return screen.find(text) != std::string::npos;
}

// A typo of each kind at the keyboard: the line quotes it and names the
// value to type next; the values before it are kept, the rest of its line
// is dropped, and the value typed then is taken.
TEST(ConsoleReads, ATypoAtTheKeyboardIsAskedForAgain) {
    const struct {
        const char* what;
        std::vector<Burst> keys;
        std::string said;
        int realRangeError;
    } cases[] = {
        {"a decimal comma",
         {{"3\r1 1,5 7\r"}, {"2 3\r"}},
         "«1,5» - не число: дробная часть отделяется точкой, а не запятой",
         205},
        {"a token that is no number", {{"3\r1 x2 7\r"}, {"2 3\r"}}, "«x2» - не число: числа записываются так", 205},
        {"a real beyond the range", {{"3\r1 1e39\r"}, {"2 3\r"}}, "«1e39» - число вне допустимого диапазона", 205},
        {"the same where the range error is 106",
         {{"3\r1 1e39\r"}, {"2 3\r"}},
         "«1e39» - число вне допустимого диапазона",
         106},
        {"a real too long",
         {{"3\r1 " + Repeated("1", 70) + "\r"}, {"2 3\r"}},
         "«" + Repeated("1", 64) + "»... - слишком длинная запись числа",
         205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedConsole terminal(c.keys, 200);
        const auto run = RunDialogue(terminal, AskTable, c.realRangeError);
        EXPECT_TRUE(Shows(terminal, c.said)) << terminal.output;
        EXPECT_TRUE(Shows(terminal, "; введите заново, начиная с X[2]")) << terminal.output;
        EXPECT_EQ(run.transcript,
                  Answers({{"Введите размер таблицы: n=", {"3"}}, {"Введите массив X", {"1", "2", "3"}}}));
        EXPECT_EQ(terminal.discarded, 1);
    }
}

TEST(ConsoleReads, AnIntegerTypoIsAskedForAgain) {
    for (const std::string& typo : {std::string("5.0"), std::string("2,0"), Repeated("7", 40)}) {
        SCOPED_TRACE(typo);
        ScriptedConsole terminal({{typo + " 4\r"}, {"1 2\r"}}, 200);
        const auto run = RunDialogue(terminal, AskTable);
        EXPECT_TRUE(Shows(terminal, "; введите заново, начиная с n")) << terminal.output;
        EXPECT_EQ(run.transcript, Answers({{"Введите размер таблицы: n=", {"1"}}, {"Введите массив X", {"2"}}}));
    }
}

// What was typed ahead of the typo, on its line or on lines after it that
// arrived with it, does not answer the value asked again; what is typed
// after the line was seen does.
TEST(ConsoleReads, WhatWasTypedAheadOfATypoIsDropped) {
    ScriptedConsole terminal({{"2\r1,5 7\r"}, {"8 9\r", 0, 0}, {"1 2\r"}}, 200);
    const auto run = RunDialogue(terminal, AskTable);
    EXPECT_EQ(run.transcript, Answers({{"Введите размер таблицы: n=", {"2"}}, {"Введите массив X", {"1", "2"}}}));
    // A paste whose lines all arrived at once: only its first is read.
    ScriptedConsole pasted({{"2\r1,5 7\r8 9\r"}, {"3 4\r"}}, 200);
    EXPECT_EQ(RunDialogue(pasted, AskTable).transcript,
              Answers({{"Введите размер таблицы: n=", {"2"}}, {"Введите массив X", {"3", "4"}}}));
}

// A keyboard line that lost characters is refused whole, however much of it
// would read; 50 numbers pasted on one line fit.
TEST(ConsoleReads, ALineThatLostCharactersIsRefusedWhole) {
    std::string fifty;
    std::vector<std::string> values;
    for (int i = 1; i <= 50; ++i) {
        fifty += std::to_string(i) + (i < 50 ? " " : "");
        values.push_back(std::to_string(i));
    }
    ScriptedConsole fits({{"50\r" + fifty + "\r"}}, 80);
    EXPECT_EQ(RunDialogue(fits, AskTable).transcript,
              Answers({{"Введите размер таблицы: n=", {"50"}}, {"Введите массив X", values}}));

    ScriptedConsole cut({{"3\r1\r" + Repeated("7 ", 2500) + "\r"}, {"8 9\r", 0, 0}, {"2 3\r"}}, 80);
    const auto run = RunDialogue(cut, AskTable);
    EXPECT_TRUE(Shows(cut, "Строка не принята: в ней больше " + std::to_string(console::kKeyboardLineLimit) +
                               " байт, и лишние знаки пропали; введите числа на нескольких строках, начиная с X[2]"))
        << cut.output.substr(cut.output.size() - 400);
    EXPECT_EQ(run.transcript, Answers({{"Введите размер таблицы: n=", {"3"}}, {"Введите массив X", {"1", "2", "3"}}}));
}

// A check that refuses the value: its message, then the request; a value
// typed above 0 that is stored as 0 is told as such.
TEST(ConsoleReads, ARefusalOfOneValueIsAskedForAgain) {
    ScriptedConsole size({{"60 1 2\r"}, {"1 5\r"}}, 200);
    const auto sized = RunDialogue(size, [] {
        console::WriteText("n=");
        console::ReadInteger("n", [](std::int16_t n) { return n > 50 ? std::string("Не больше 50") : ""; });
        console::ReadReal("X[1]");
    });
    EXPECT_TRUE(Shows(size, "Не больше 50; введите заново, начиная с n")) << size.output;
    EXPECT_EQ(sized.transcript, Answers({{"n=", {"1", "5"}}}));

    ScriptedConsole step({{"1e-40\r"}, {"0.5\r"}}, 200);
    RunDialogue(step, [] {
        console::WriteText("h=");
        console::ReadReal("h", [](numbers::Real h) {
            return h <= 0 ? std::string("Шаг h должен быть положительным") : std::string();
        });
    });
    EXPECT_TRUE(Shows(step,
                      "Шаг h должен быть положительным: h = 1e-40: по модулю меньше наименьшего числа Real "
                      "(2.9E-39) и хранится как 0; введите заново, начиная с h"))
        << step.output;
}

// The record: each question as shown (a prompt in pieces is one), the
// values accepted for it as typed, values typed ahead with the question
// they answer, the end of input as 0; piped as typed.
TEST(ConsoleReads, TheRecordKeepsEachQuestionAndItsAcceptedValues) {
    const auto dialogue = [] {
        console::WriteLine("Введите коэффициенты: P,G");
        console::ReadReal("P");
        console::ReadReal("G");
        console::WriteText("Введите условие:");
        console::WriteText(" Z0");
        console::WriteLine("");
        console::ReadReal("Z0");
        console::WriteLine("");  // an empty line: no question
        console::WriteText("h=");
        console::ReadReal("h");
        console::WriteLine("Проверьте данные!!!");  // a message: no question
    };
    const auto expected =
        Answers({{"Введите коэффициенты: P,G", {"1", "+2.50"}}, {"Введите условие: Z0", {"3e1"}}, {"h=", {"0"}}});
    ScriptedConsole typed({{"1 +2.50 3e1\r"}}, 80);
    EXPECT_EQ(RunDialogue(typed, dialogue).transcript, expected);
    auto piped = ScriptedConsole::Piped("1 +2.50\n\n3e1");
    EXPECT_EQ(RunDialogue(piped, dialogue).transcript, expected);
}

// The page follows the record: told after each value accepted, with the
// value already in the record, never for a typo asked for again.
TEST(ConsoleReads, EachAcceptedValueIsToldWithTheRecordHoldingIt) {
    ScriptedConsole terminal({{"2\r1 1,5\r"}, {"7\r"}}, 80);
    std::vector<std::string> lastValues;
    console::StartConsole(terminal, {"probe", 205, nullptr, [&lastValues] {
                                         const auto answers = console::DialogueTranscript();
                                         lastValues.push_back(answers.back().values.back());
                                     }});
    AskTable();
    console::StartConsole({"probe", 205});
    EXPECT_EQ(lastValues, (std::vector<std::string>{"2", "1", "7"}));
}

// At a terminal the prompts are broken between words at its width; what
// goes to a file is written as it is.
TEST(ConsoleReads, PromptsAreBrokenBetweenWordsOnTheScreenOnly) {
    const auto dialogue = [] {
        console::WriteLine("Введите коэффициенты уравнения: P,G,F");
        console::ReadReal("P");
        console::WriteText("Введите коэффициенты 1-го краевого условия:");
        console::WriteText(" Z0,Z1,A1");
        console::WriteLine("");
        console::ReadReal("Z0");
    };
    const std::vector<std::string> rows = {"Введите коэффициенты", "уравнения: P,G,F",  "1", "Введите коэффициенты",
                                           "1-го краевого",        "условия: Z0,Z1,A1", "2"};
    const auto firstRows = [](ScriptedConsole& terminal) {
        std::vector<std::string> shown = terminal.Rows();
        shown.resize(7);
        return shown;
    };
    ScriptedConsole typed({{"1\r2\r"}}, 20);
    RunDialogue(typed, dialogue);
    EXPECT_EQ(firstRows(typed), rows);

    ScriptedConsole redirected({{"1\r2\r"}}, 20);
    redirected.echoElsewhere = true;
    RunDialogue(redirected, dialogue);
    EXPECT_EQ(redirected.output,
              "Введите коэффициенты уравнения: P,G,F\nВведите коэффициенты 1-го краевого условия: "
              "Z0,Z1,A1\n");
    EXPECT_EQ(firstRows(redirected), rows);

    auto piped = ScriptedConsole::Piped("1 2\n", 20);
    RunDialogue(piped, dialogue);
    EXPECT_EQ(piped.output, redirected.output);
    // Piped input, standard output a terminal.
    auto shown = ScriptedConsole::Piped("1 2\n", 20);
    shown.outputIsTerminal = true;
    RunDialogue(shown, dialogue);
    EXPECT_EQ(shown.output,
              "Введите коэффициенты\nуравнения: P,G,F\nВведите коэффициенты\n1-го краевого\nусловия: "
              "Z0,Z1,A1\n");
}

// The editor starts where the broken prompt left the cursor: here at the
// end of a full row, so the answer begins the next one, and erasing stays
// on it.
TEST(ConsoleReads, TheEditorStartsWhereTheBrokenPromptEnds) {
    ScriptedConsole typed({{"123456\x7f\x7f\r"}}, 20);
    RunDialogue(typed, [] {
        console::WriteText("Введите шаг разностной сетки: h=");
        console::ReadReal("h");
    });
    const std::vector<std::string> rows = typed.Rows();
    EXPECT_EQ(rows[0], "Введите шаг");
    EXPECT_EQ(rows[1], "разностной сетки: h=");
    EXPECT_EQ(rows[2], "1234");
    EXPECT_EQ(rows[3], "");
}

// After a stop, the editor writes again the row the prompt left: the
// prompt's own, not one answered before.
TEST(ConsoleReads, AfterAStopThePromptsRowIsWrittenAgain) {
    ScriptedConsole typed({{"1\r2"}, {"3\r", 0, -1, true}}, 80);
    RunDialogue(typed, [] {
        console::WriteText("n=");
        console::ReadInteger("n");
        console::WriteText("m=");
        console::ReadInteger("m");
    });
    const std::vector<std::string> rows = typed.Rows();
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 7),
              (std::vector<std::string>{"n=1", "m=2", "[1]+  Stopped", "$ fg", "probe", "m=23", ""}));
}

// Notes on standard error: the program's name first, broken between words
// when standard error is a terminal.
TEST(ConsoleReads, NotesGoToStandardError) {
    auto piped = ScriptedConsole::Piped("1e-40 0 1e-300\n");
    piped.errorShownAtTerminal = true;
    RunDialogue(piped, [] {
        for (const char* name : {"X[1]", "X[2]", "X[3]"}) console::ReadReal(name);
        console::NoteValuesStoredAsZero();
    });
    EXPECT_EQ(piped.errors,
              "probe: X[1] = 1e-40: по модулю меньше наименьшего числа Real (2.9E-39) и\n"
              "хранится как 0\n"
              "probe: X[3] = 1e-300: по модулю меньше наименьшего числа Real (2.9E-39) и\n"
              "хранится как 0\n");
}

}  // namespace
