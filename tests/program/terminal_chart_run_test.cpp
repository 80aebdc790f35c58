// Whole runs whose chart is drawn on the terminal's own screen (a pseudo-
// terminal that answers the graphics query as kitty or as sixel): what the
// run says after its dialogue (the methods' errors and orders, the notices)
// is cleared with the chart, and stands on the screen once more, once, when
// the run ends; the dialogue itself does not come back. Where the chart
// clears nothing (--save), and in a file standard error goes to, nothing is
// said twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "codecs/sixel_encoder.h"
#include "kitty_terminal.h"
#include "pty_session.h"
#include "record_file.h"
#include "test_files.h"
#include "text_helpers.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ImageProtocol;
using testing_support::Joined;
using testing_support::PtyScene;
using testing_support::PtySession;

constexpr unsigned short kRows = 40;
constexpr unsigned short kColumns = 80;

using Rows = std::vector<std::string>;

const Rows kWorkedExample = {
    "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):",
    "Метод Эйлера: погрешность 2.35E-01, порядок ≈ 0.95",
    "Модифицированный метод Эйлера: погрешность 4.33E-03, порядок ≈ 2.07",
    "Метод Рунге-Кутта: погрешность 4.67E-07, порядок ≈ 3.90",
};
// ivpsolve on [0, 1] with h = 0.3 and y0 = 1: the last node short of b.
const std::string kShortStep = "0 1\n0.3\n1\n";
const Rows kShortNode = {
    "ivpsolve: шаг h не укладывается в отрезок [a,b] целое число раз: последний узел",
    "x = 0.900000000001",
};
const Rows kShortStepOrders = {
    "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):",
    "Метод Эйлера: погрешность 5.25E-01, порядок ≈ 0.90",
    "Модифицированный метод Эйлера: погрешность 3.50E-02, порядок ≈ 2.18",
    "Метод Рунге-Кутта: погрешность 2.97E-05, порядок ≈ 3.75",
};
// bvpsolve's example with a derivative in a condition.
const std::string kSquareSlope = "0 0 2\n0 1 0\n1 0 1\n0 1\n0.25\n";
const Rows kSquareSlopeOrder = {
    "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):",
    "Разностное решение: погрешность 2.50E-01, порядок ≈ 1.00",
};

// The program on a terminal of the protocol, the input typed there or piped
// in; the chart is closed by a key once it is shown, unless the run ends
// with it open.
struct ChartRun {
    std::string program;
    std::vector<std::string> args;
    std::string input;
    ImageProtocol protocol = ImageProtocol::kitty;
    bool typed = false;
    bool errorPiped = false;  // standard error into a file
    bool endsWithTheChartOpen = false;
    unsigned short columns = kColumns;
};

struct ChartRunResult {
    int exitCode = -1;
    std::string screen;
    std::string errors;  // standard error, when it went to a file
};

ChartRunResult RunAtTheTerminal(const ChartRun& run) {
    PtyScene scene;
    scene.program = run.program;
    scene.args = run.args;
    scene.rows = kRows;
    scene.columns = run.columns;
    scene.inputPiped = !run.typed;
    scene.pipedInput = run.input;
    scene.errorPiped = run.errorPiped;
    scene.answer = testing_support::ImageTerminalAnswer(run.protocol);
    PtySession session(scene);
    if (run.typed) {
        std::string keys = run.input;
        std::replace(keys.begin(), keys.end(), '\n', '\r');
        session.Send(keys);
    }
    const auto shown = [&run](const std::string& screen) { return testing_support::ImageShown(run.protocol, screen); };
    if (session.PlayUntil(shown) && !run.endsWithTheChartOpen) session.Send("x");
    ChartRunResult result;
    result.exitCode = session.Finish();
    result.screen = session.Screen();
    result.errors = session.PipedOutput();
    return result;
}

// The rows the terminal shows from where the chart went (the screen cleared
// when it closed, or the end of the image a run-time error left), without
// the blank rows around them. A run-time error's location, which depends on
// the build, reads "…".
Rows RowsAfterTheChart(const std::string& screen, unsigned short columns = kColumns) {
    const std::size_t cleared = screen.rfind("\x1b[2J");
    const std::size_t imageEnd = screen.rfind("\x1b\\");
    std::size_t from = 0;
    if (cleared != std::string::npos) from = cleared + 4;
    if (imageEnd != std::string::npos) from = std::max(from, imageEnd + 2);
    Rows rows = testing_support::ScreenRows(std::string_view(screen).substr(from), kRows, columns);
    const std::regex location("^(Runtime error [0-9]{3} at )[0-9A-F]{4}:[0-9A-F]{4}\\.$");
    for (std::string& row : rows) row = std::regex_replace(row, location, "$1…");
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
    return rows;
}

// A record of an older version with ivpsolve's values for the short step.
fs::path OlderRecord(const fs::path& folder) {
    const fs::path file = folder / "older.svg";
    const base::RunRecord record = testing_support::RecordOfValues("ivpsolve", "0.9.0", {"0", "1", "0.3", "1"});
    testing_support::WriteBytes(file, testing_support::RecordFileBytes("svg", &record));
    return file;
}

TEST(TerminalChartRun, WhatTheRunSaidAfterItsDialogueStandsOnTheScreenWhenItEnds) {
    const testing_support::TemporaryFolder folder;
    const std::string older = OlderRecord(folder.path()).string();
    const std::string olderNote = std::string("ivpsolve: файл сохранён версией 0.9.0, а это версия ") +
                                  PRACTICUM_VERSION_TEXT + ": результат может отличаться от сохранённого";
    const std::string shortNode = kShortNode[0] + " " + kShortNode[1];
    const struct {
        const char* what;
        ChartRun run;
        int exitCode;
        Rows rows;
    } cases[] = {
        {"ivpsolve --exact, kitty, typed",
         {"ivpsolve", {"--exact"}, "0 1\n0.1\n1\n", ImageProtocol::kitty, true},
         0,
         kWorkedExample},
        {"ivpsolve --exact, a short last node, sixel, piped",
         {"ivpsolve", {"--exact"}, kShortStep, ImageProtocol::sixel},
         0,
         Joined(kShortNode, kShortStepOrders)},
        {"ivpsolve, a short last node, kitty, typed",
         {"ivpsolve", {}, kShortStep, ImageProtocol::kitty, true},
         0,
         kShortNode},
        // Piped in, the dialogue's last prompt leaves the block to follow it
        // on its row; on the cleared screen the block starts a row.
        {"bvpsolve --exact, kitty, piped",
         {"bvpsolve", {"--exact"}, kSquareSlope, ImageProtocol::kitty},
         0,
         kSquareSlopeOrder},
        {"bvpsolve --exact, sixel, typed",
         {"bvpsolve", {"--exact"}, kSquareSlope, ImageProtocol::sixel, true},
         0,
         kSquareSlopeOrder},
        // The notes of the replay, said before the dialogue, come back too
        // (on a screen wide enough for the version's note in one row).
        {"ivpsolve --exact, replayed from an older version, kitty",
         {"ivpsolve", {"--exact", "--replay", older}, "", ImageProtocol::kitty, false, false, false, 160},
         0,
         Joined({olderNote, shortNode}, kShortStepOrders)},
        // A run-time error with the chart open: the chart as it stood, then
        // the block, then the error.
        {"ivpsolve --exact, a = b, kitty",
         {"ivpsolve", {"--exact"}, "1 1\n0.5\n2000000\n", ImageProtocol::kitty},
         207,
         {"Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):",
          "Метод Эйлера: погрешность 0.00E+00, порядок не определяется: погрешность на", "уровне округления",
          "Модифицированный метод Эйлера: погрешность 0.00E+00, порядок не определяется:",
          "погрешность на уровне округления",
          "Метод Рунге-Кутта: погрешность 0.00E+00, порядок не определяется: погрешность на", "уровне округления",
          "Runtime error 207 at …", "ivpsolve: a = b: масштаб графика по оси X не определён (длина отрезка равна",
          "нулю)"}},
        // Nothing is said after this dialogue, and the dialogue does not
        // come back.
        {"tableplot, kitty, typed",
         {"tableplot", {}, "500 320 6 9\n3\n3 -1 4\n2 -3 1.5\n", ImageProtocol::kitty, true},
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.run.protocol == ImageProtocol::sixel && !codecs::CanEncodeSixel()) continue;
        ChartRun chartRun = c.run;
        chartRun.endsWithTheChartOpen = c.exitCode != 0;
        const ChartRunResult run = RunAtTheTerminal(chartRun);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.screen;
        EXPECT_TRUE(testing_support::ImageShown(c.run.protocol, run.screen)) << run.screen;
        EXPECT_EQ(RowsAfterTheChart(run.screen, c.run.columns), c.rows);
    }
}

// Standard error in a file: the notice is written there once, and the screen
// gets the block alone again.
TEST(TerminalChartRun, ANoteInAFileIsNotWrittenTwice) {
    const ChartRunResult run =
        RunAtTheTerminal({"ivpsolve", {"--exact"}, kShortStep, ImageProtocol::kitty, false, true});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(run.errors,
              "ivpsolve: шаг h не укладывается в отрезок [a,b] целое число раз: последний узел x = 0.900000000001\n");
    EXPECT_EQ(RowsAfterTheChart(run.screen), kShortStepOrders);
}

// With --save nothing clears the screen for the chart: the block and the
// notice stand there once, below the dialogue.
TEST(TerminalChartRun, ASavingRunSaysItOnce) {
    const testing_support::TemporaryFolder folder;
    PtyScene scene;
    scene.program = "ivpsolve";
    scene.args = {"--exact", "--save", (folder.path() / "chart.png").string()};
    scene.rows = kRows;
    scene.columns = kColumns;
    scene.inputPiped = true;
    scene.pipedInput = kShortStep;
    PtySession session(scene);
    EXPECT_EQ(session.Finish(), 0) << session.Screen();
    const std::string& screen = session.Screen();
    const Rows rows = testing_support::ScreenRows(screen.substr(screen.rfind("\x1b[2J") + 4), kRows, kColumns);
    const Rows said = Joined(kShortNode, kShortStepOrders);
    const auto at = std::search(rows.begin(), rows.end(), said.begin(), said.end());
    ASSERT_NE(at, rows.end()) << screen;
    EXPECT_EQ(std::search(at + 1, rows.end(), said.begin(), said.end()), rows.end()) << screen;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kShortStepOrders.back()), 1) << screen;
}

}  // namespace
