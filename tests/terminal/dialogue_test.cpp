// The five dialogues typed at a pseudo-terminal as a person types them:
// pasted lines of every length, a typo at each kind of value asked for
// again, lines typed ahead of a typo dropped, prompts broken between words
// at a narrow terminal, and job control (Ctrl+Z, kill -TSTP and -STOP, then
// fg). Each run saves its table and its chart, with the record of the run,
// compared with those of the same values piped.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "pty_session.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyScene;
using testing_support::PtySession;
using testing_support::ScreenRows;
using testing_support::TemporaryFolder;

// One line typed, once the previous one has been answered, and what the
// screen then shows (or "" to wait for nothing).
struct Step {
    std::string typed;
    std::string shown;
};

struct TypedRun {
    const char* what;
    const char* program;
    std::vector<Step> steps;
    std::string piped;  // the same values as piped input
};

std::string Saved(const TemporaryFolder& folder, const char* name) {
    return testing_support::ReadFile(folder.path() / name);
}

std::string Repeated(std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) repeated += text;
    return repeated;
}

// The keys sent in pieces, the program reading as they come: a paste.
void Paste(PtySession& run, std::string_view keys) {
    for (std::size_t at = 0; at < keys.size(); at += 512) run.Type(keys.substr(at, 512), 5ms);
}

// Types each step at a wide terminal (no message broken), then the table and
// the chart saved must be the piped run's: the chart's record of the run
// holds each question with the values taken for it, the typos left out.
void ExpectTypedRuns(const std::vector<TypedRun>& runs) {
    for (const TypedRun& c : runs) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        PtyScene scene;
        scene.program = c.program;
        scene.args = {"--save", (folder.path() / "typed.csv").string(), "--save",
                      (folder.path() / "typed.svg").string()};
        scene.columns = 250;
        PtySession run(scene);
        for (const Step& step : c.steps) {
            Paste(run, step.typed + "\r");
            if (!step.shown.empty()) {
                ASSERT_TRUE(run.PlayUntilShown(step.shown)) << step.shown << "\n" << run.Screen();
            }
        }
        ASSERT_EQ(run.Finish(), 0) << run.Screen();
        EXPECT_TRUE(run.TerminalRestored());
        const auto piped = testing_support::RunProgramWithArgs(
            c.program, c.piped,
            {"--save", (folder.path() / "piped.csv").string(), "--save", (folder.path() / "piped.svg").string()});
        ASSERT_EQ(piped.exitCode, 0) << piped.output;
        EXPECT_EQ(Saved(folder, "typed.csv"), Saved(folder, "piped.csv"));
        const std::string chart = Saved(folder, "typed.svg");
        EXPECT_NE(chart.find("#? "), std::string::npos) << "no question recorded";
        EXPECT_EQ(chart, Saved(folder, "piped.svg"));
    }
}

std::string Values(int count, int first, int step) {
    std::string values;
    for (int i = 0; i < count; ++i) values += std::to_string(first + i * step) + (i + 1 < count ? " " : "");
    return values;
}

TEST(TypedDialogue, PastedLinesOfEveryLengthClass) {
    const std::string fiftyX = Values(50, 1, 1);  // 140 characters
    const std::string fiftyY = Values(50, 3, 2);
    ASSERT_EQ(fiftyX.size(), 140u);
    ExpectTypedRuns({
        {"one value a line",
         "tableplot",
         {{"400", "Wy="},
          {"300", "Nx="},
          {"7", "Ny="},
          {"5", "n="},
          {"2", ""},
          {"0", ""},
          {"1", ""},
          {"0", ""},
          {"1", ""}},
         "400 300 7 5 2\n0 1\n0 1\n"},
        {"the whole dialogue on one line", "tableplot", {{"400 300 7 5 2 0 1 0 1", ""}}, "400 300 7 5 2\n0 1\n0 1\n"},
        {"a column of 50 values on a line of 140 characters",
         "curvefit",
         {{"50", "Введите массив X"}, {fiftyX, "Введите массив Y"}, {fiftyY, ""}},
         "50\n" + fiftyX + "\n" + fiftyY},
        {"a line of 5,000 characters is refused whole and asked for again",
         "curvefit",
         {{"50", "Введите массив X"},
          {Repeated("7 ", 2500),
           "лишние знаки пропали; введите числа на нескольких "
           "строках, начиная с X[1]"},
          {fiftyX, "Введите массив Y"},
          {fiftyY, ""}},
         "50\n" + fiftyX + "\n" + fiftyY},
    });
}

// A typo at each kind of value: the line that says so names the value to
// type next, and the run goes on as if only the values taken had been typed.
TEST(TypedDialogue, ATypoAtEachKindOfValueIsAskedForAgain) {
    const std::string again = "; введите заново, начиная с ";
    ExpectTypedRuns({
        {"curvefit: an integer with a point, a refused size, a decimal comma, a real beyond range",
         "curvefit",
         {{"5.0", "«5.0» - не целое число"},
          {"60", "Размер таблицы не может превышать 50" + again + "n"},
          {"5", "Введите массив X"},
          {"1 2 1,5", "«1,5» - не число: дробная часть отделяется точкой, а не запятой"},
          {"3 4 5", "Введите массив Y"},
          {"3 1e39", "«1e39» - число вне допустимого диапазона: по модулю не больше 1.7E38" + again + "Y[2]"},
          {"5 7 9 11", ""}},
         "5\n1 2 3 4 5\n3 5 7 9 11\n"},
        {"bvpsolve: a token that is no number, a step that does not fit",
         "bvpsolve",
         {{"0 0 2", "Z0,Z1,A1"},
          {"1 x 0",
           "«x» - не число: числа записываются так: 12, -0.5 или 1.5E-3; числа разделяются пробелами или "
           "концами строк" +
               again + "Z1"},
          {"0 0", "V0,V1,B1"},
          {"1 0 1", "[a,b]"},
          {"0 1", "h="},
          {"0.3", "Шаг h должен укладываться в отрезок [a,b] целое число раз" + again + "h"},
          {"0.25", ""}},
         "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n"},
        {"ivpsolve: a step of too many steps, a value too long",
         "ivpsolve",
         {{"0 1", "h "},
          {"0.01", "Число шагов не может превышать 50" + again + "h"},
          {"0.25", "y0 "},
          {Repeated("1", 70), "»... - слишком длинная запись числа: не более 64 знаков"},
          {"0", ""}},
         "0 1\n0.25\n0\n"},
        {"tableplot: an integer that is no number, an integer too long",
         "tableplot",
         {{"400 300 7", "Ny="},
          {"$G", "«$G» - не целое число"},
          {"5", "n="},
          {Repeated("2", 40),
           "слишком длинная запись целого числа: не более 32 знаков; числа разделяются "
           "пробелами или концами строк" +
               again + "n"},
          {"3 0 1 2 0 1 4", ""}},
         "400 300 7 5 3\n0 1 2\n0 1 4\n"},
        {"funcplot: a width refused as soon as it is typed, a sign twice",
         "funcplot",
         {{"700 300 5 5", "Ширина сетки не может превышать 600" + again + "Wx"},
          {"400 300 5 5", "Введите интервал"},
          {"+-1 4", "«+-1» - не число"},
          {"0 4", ""}},
         "400 300 5 5\n0 4\n"},
    });
}

// Lines typed ahead of a typo, arriving with it, are dropped: only what is
// typed once the line that asks again is seen answers.
TEST(TypedDialogue, WhatWasTypedAheadOfATypoIsDropped) {
    ExpectTypedRuns({
        {"ivpsolve: the lines after the typo's",
         "ivpsolve",
         {{"0 1,5\r0.5\r7", "начиная с b"}, {"1", "h "}, {"0.25", "y0 "}, {"0", ""}},
         "0 1\n0.25\n0\n"},
        {"ivpsolve: the rest of a paste that comes a moment after the typo",
         "ivpsolve",
         {{"0 1,5\r0.5", ""}, {"7", "начиная с b"}, {"1", "h "}, {"0.25", "y0 "}, {"0", ""}},
         "0 1\n0.25\n0\n"},
        {"curvefit: the rest of the typo's line",
         "curvefit",
         {{"3 1 2,5 3 1 2 3", "начиная с X[2]"}, {"2 3", "Введите массив Y"}, {"1 2 3", ""}},
         "3\n1 2 3\n1 2 3\n"},
    });
}

// At a narrow terminal prompts and messages are broken between words: no
// name or number is split across rows. The file standard output goes to
// gets them as they are.
TEST(TypedDialogue, PromptsAndMessagesAreBrokenBetweenWordsAtANarrowTerminal) {
    TemporaryFolder folder;
    PtyScene scene;
    scene.program = "bvpsolve";
    scene.args = {"--save", (folder.path() / "b.csv").string()};
    scene.columns = 30;
    PtySession run(scene);
    for (const char* line : {"0 0 2\r", "1 0 0\r", "1 0 1\r", "0 1\r", "0.3\r"}) run.Type(line, 100ms);
    ASSERT_TRUE(run.PlayUntilShown("начиная с h"));
    const std::vector<std::string> rows = ScreenRows(run.Screen(), 24, 30);
    const std::vector<std::string> expected = {"Введите коэффициенты",
                                               "уравнения: P,G,F",
                                               "0 0 2",
                                               "Введите коэффициенты 1-го",
                                               "краевого условия: Z0,Z1,A1",
                                               "1 0 0",
                                               "Введите коэффициенты 2-го",
                                               "краевого условия: V0,V1,B1",
                                               "1 0 1",
                                               "Введите интервал [a,b]",
                                               "0 1",
                                               "Введите шаг разностной сетки:",
                                               "h=0.3",
                                               "Шаг h должен укладываться в",
                                               "отрезок [a,b] целое число раз;",
                                               "введите заново, начиная с h"};
    for (std::size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(rows[row], expected[row]) << "row " << row;
    run.Type("0.25\r");
    EXPECT_EQ(run.Finish(), 0);

    scene.output = PtyScene::Output::pipe;
    PtySession redirected(scene);
    for (const char* line : {"0 0 2\r", "1 0 0\r", "1 0 1\r", "0 1\r", "0.25\r"}) redirected.Type(line, 100ms);
    EXPECT_EQ(redirected.Finish(), 0);
    EXPECT_EQ(redirected.PipedOutput(),
              "Введите коэффициенты уравнения: P,G,F\n"
              "Введите коэффициенты 1-го краевого условия: Z0,Z1,A1\n"
              "Введите коэффициенты 2-го краевого условия: V0,V1,B1\n"
              "Введите интервал [a,b]\n"
              "Введите шаг разностной сетки: h=");
    EXPECT_EQ(ScreenRows(redirected.Screen(), 24, 30)[12], "h=0.25");

    // Piped input, standard output the terminal: its own width breaks them.
    PtyScene piped = scene;
    piped.output = PtyScene::Output::terminal;
    piped.inputPiped = true;
    piped.pipedInput = "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n";
    PtySession shown(piped);
    EXPECT_EQ(shown.Finish(), 0);
    const std::vector<std::string> prompts = ScreenRows(shown.Screen(), 24, 30);
    EXPECT_EQ(std::vector<std::string>(prompts.begin(), prompts.begin() + 4),
              (std::vector<std::string>{"Введите коэффициенты", "уравнения: P,G,F", "Введите коэффициенты 1-го",
                                        "краевого условия: Z0,Z1,A1"}));
}

// A stop gives the terminal back as it was; fg takes raw mode again and
// writes the prompt's row again with what was typed, and the editor goes on
// key by key.
TEST(JobControl, AStoppedDialogueGoesOnWhereItWasOnceContinued) {
    const struct {
        const char* what;
        bool jobControl;
        std::string keys;  // after "12"
        int signal;        // sent instead of keys, when not 0
        const char* stopped;
    } cases[] = {
        {"Ctrl+Z", true, "\x1a", 0, "[stopped: cooked]"},
        {"kill -TSTP", true, "", SIGTSTP, "[stopped: cooked]"},
        {"kill -STOP, which cannot be caught", true, "", SIGSTOP, "[stopped: raw]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyScene scene;
        scene.jobControl = c.jobControl;
        PtySession run(scene);
        ASSERT_TRUE(run.PlayUntilShown("n="));
        run.Type("1\r");
        run.Type("12");
        if (c.signal != 0) run.Kill(c.signal);
        run.Send(c.keys);
        ASSERT_TRUE(run.PlayUntilShown(c.stopped)) << run.Screen();
        EXPECT_TRUE(run.TerminalRestored());
        run.Kill(SIGCONT);
        ASSERT_TRUE(run.AwaitRaw());
        ASSERT_TRUE(run.PlayUntil([&](const std::string& screen) {
            return screen.find("12", screen.find(c.stopped)) != std::string::npos;
        })) << run.Screen();
        run.Type(
            "\x7f"
            "3\r");
        run.Type("x");
        EXPECT_EQ(run.Finish(), 0);
        EXPECT_NE(run.Screen().find("[13.00]"), std::string::npos) << run.Screen();
        EXPECT_TRUE(run.TerminalRestored());
    }
}

// Ctrl+Z while the chart waits for its key: the wait goes on after fg.
TEST(JobControl, CtrlZDuringTheKeyWaitStopsAndTheWaitGoesOn) {
    PtyScene scene;
    scene.jobControl = true;
    PtySession run(scene);
    ASSERT_TRUE(run.PlayUntilShown("n="));
    run.Type("0\r");
    run.Type("\x1a");
    ASSERT_TRUE(run.PlayUntilShown("[stopped: cooked]")) << run.Screen();
    run.Kill(SIGCONT);
    ASSERT_TRUE(run.AwaitRaw());
    EXPECT_EQ(run.Screen().find("конец"), std::string::npos);
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("конец"), std::string::npos);
}

// Without a shell's job control (the program leads an orphaned process
// group) Ctrl+Z changes nothing.
TEST(JobControl, CtrlZIsIgnoredWhereNothingCanStopTheProgram) {
    PtySession run(PtyScene{});
    ASSERT_TRUE(run.PlayUntilShown("n="));
    run.Type("1\r");
    run.Type(
        "12\x1a"
        "3\r");
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("n=1\r\nВведите числа\r\n123\r\n[123.00]"), std::string::npos)
        << testing::PrintToString(run.Screen());
}

}  // namespace
