// Whole runs of ivpsolve on piped input: the dialogue, the refusals and
// run-time errors, and the drawing calls of the chart, legend and table on
// 640 x 480.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chart_frame_calls.h"
#include "kitty_terminal.h"
#include "long_double_values.h"
#include "numbers/format_fixed.h"
#include "program_run.h"

namespace {

using raster::DrawCall;
using testing_support::LineCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::TextCall;

const std::string kQuarterStep = "0 1\n0.25\n0\n";

// The frame and captions of the h = 0.25 run: [0, 1], values 0 to 1 (the
// Runge-Kutta value at x = 1).
std::vector<DrawCall> QuarterStepFrame() {
    return testing_support::ChartFrameCalls(
        {"  0.00", "  0.10", "  0.20", "  0.30", "  0.40", "  0.50", "  0.60", "  0.70", "  0.80", "  0.90", "  1.00"},
        {"  0.00", "  0.20", "  0.40", "  0.60", "  0.80", "  1.00"}, "ПЕРВОГО ПОРЯДКА");
}

// One method's curve through the node rows (columns 319, 394, ..., 619: the
// last node is b itself), then its legend.
void AddMethod(std::vector<DrawCall>& calls, const std::vector<int>& rows, int colour, int legendRow,
               const std::string& caption) {
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
        const int col = 319 + 75 * static_cast<int>(j);
        calls.push_back(LineCall(col, rows[j], col + 75, rows[j + 1], colour));
    }
    calls.push_back(LineCall(269, legendRow, 374, legendRow, colour));
    calls.push_back(TextCall(379, legendRow, caption, colour));
}

TEST(IvpsolveRun, DrawsTheQuarterStepRunCallByCall) {
    const ProgramRun run = RunProgram("ivpsolve", kQuarterStep);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<DrawCall> expected = QuarterStepFrame();
    AddMethod(expected, {389, 389, 353, 283, 182}, 2, 419, "  Метод Эйлера");
    AddMethod(expected, {389, 371, 316, 224, 96}, 14, 439, "  Модифицированный метод Эйлера");
    AddMethod(expected, {389, 370, 314, 220, 89}, 4, 459, "  Метод Рунге-Кутта");
    expected.push_back(LineCall(4, 89, 269, 89, 9));
    expected.push_back(TextCall(9, 99, " X    Метод    Модифиц.  Метод", 9));
    expected.push_back(TextCall(9, 109, "      Эйлера   м.Эйлера Р.-Кутта", 9));
    expected.push_back(LineCall(4, 129, 269, 129, 9));
    const char* rows[] = {"0.00  0.0000   0.0000   0.0000", "0.25  0.0000   0.0605   0.0625",
                          "0.50  0.1211   0.2439   0.2500", "0.75  0.3550   0.5496   0.5625",
                          "1.00  0.6911   0.9761   1.0000"};
    for (int j = 0; j < 5; ++j) {
        expected.push_back(TextCall(9, 139 + 25 * j, rows[j], 9));
        expected.push_back(LineCall(4, 154 + 25 * j, 269, 154 + 25 * j, 9));
    }
    for (const int x : {4, 44, 119, 194, 269}) expected.push_back(LineCall(x, 89, x, 254, 9));
    ASSERT_EQ(run.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.calls[i], expected[i]) << "call " << i;
}

TEST(IvpsolveRun, WritesTheDialogueAndReadsNumbersAnyWayTyped) {
    const ProgramRun byLines = RunProgram("ivpsolve", kQuarterStep);
    const ProgramRun oneLine = RunProgram("ivpsolve", "0 1 0.25 0\n");
    const ProgramRun spread = RunProgram("ivpsolve", "\n0\n\n1\n\n\n0.25\n\n0\n");
    EXPECT_EQ(byLines.output,
              "Введите интервал [a,b] \n"
              "Введите шаг разностной сетки h \n"
              "Введите начальное условие y0 \n");
    for (const ProgramRun* run : {&oneLine, &spread}) {
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_EQ(run->output, byLines.output);
        EXPECT_EQ(run->calls, byLines.calls);
    }
}

// The texts written at the table's text column, header lines first.
std::vector<std::string> TableTexts(const ProgramRun& run) {
    std::vector<std::string> texts;
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::text && call.x1 == 9) texts.push_back(call.text);
    return texts;
}

std::vector<DrawCall> LastCalls(const ProgramRun& run, std::size_t count) {
    if (run.calls.size() < count) return run.calls;
    return std::vector<DrawCall>(run.calls.end() - count, run.calls.end());
}

std::vector<DrawCall> ColumnLines(int end) {
    std::vector<DrawCall> lines;
    for (const int x : {4, 44, 119, 194, 269}) lines.push_back(LineCall(x, 89, x, end, 9));
    return lines;
}

TEST(IvpsolveRun, TenthStepMakesTenStepsEndingJustAboveOne) {
    const ProgramRun run = RunProgram("ivpsolve", "0 1\n0.1\n0\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> texts = TableTexts(run);
    ASSERT_EQ(texts.size(), 13u);  // two header lines and nodes 0..10
    EXPECT_EQ(texts[2], "0.00  0.0000   0.0000   0.0000");
    EXPECT_EQ(texts[12], "1.00  0.8670   0.9965   1.0000");
    EXPECT_EQ(LastCalls(run, 5), ColumnLines(89 + 65 + 25 * 10));
}

// The x of each node shown, by repeated addition of h from a as the table
// builds it, to 2 decimals.
std::vector<std::string> RepeatedAdditionLabels(long double a, long double h, const std::vector<int>& nodes) {
    std::vector<std::string> labels;
    numbers::Real x = Ext(a);
    const numbers::Real step = Ext(h);
    for (int j = 0, next = 0; next < static_cast<int>(nodes.size()); ++j) {
        if (nodes[next] == j) {
            labels.push_back(numbers::FormatFixed(x, 4, 2));
            ++next;
        }
        x = x + step;
    }
    return labels;
}

TEST(IvpsolveRun, ACurveSegmentEndsAtTheNodePlusHUnstoredAndTheNextStartsAtTheStoredNode) {
    // h = 0.026 on [0, 1.2] makes each step 6.5 columns, so every odd node
    // would fall on a half column: where the sums of h are rounded decides.
    // Node 5: x4 + h unrounded lies just above column 351.5, so the segment
    // ends at 352, and x5 as stored just below it, so the next starts at
    // 351; node 7 the other way round.
    const ProgramRun run = RunProgram("ivpsolve", "0 1.2\n0.026\n0\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<DrawCall> euler;
    for (const DrawCall& call : run.calls) {
        if (call.kind == DrawCall::Kind::line && call.colour == 2) euler.push_back(call);
    }
    ASSERT_EQ(euler.size(), 46u + 1u);  // 46 steps, then the legend line
    const struct {
        int segment, from, to;
    } cases[] = {{3, 338, 345}, {4, 345, 352}, {5, 351, 358}, {6, 358, 364}, {7, 365, 371}};
    for (const auto& c : cases) {
        EXPECT_EQ(euler[c.segment].x1, c.from) << "segment " << c.segment;
        EXPECT_EQ(euler[c.segment].x2, c.to) << "segment " << c.segment;
    }
}

std::vector<std::string> RowLabels(const ProgramRun& run) {
    std::vector<std::string> labels;
    const std::vector<std::string> texts = TableTexts(run);
    for (std::size_t i = 2; i < texts.size(); ++i) labels.push_back(texts[i].substr(0, 4));
    return labels;
}

struct TableCase {
    const char* input;
    long double h;
    std::vector<int> nodes;  // the nodes of the rows
    int pitch;               // from one row to the next
    int ruling;              // from a row to its ruling
};

TEST(IvpsolveRun, TablesOfUpToTwentyRowsFitTheScreen) {
    const TableCase cases[] = {
        {"0 1.3 0.1 0\n", 0.1L, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 25, 15},
        {"0 1.4 0.1 0\n", 0.1L, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 17, 12},
        {"0 1.9 0.1 0\n", 0.1L, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 17, 12},
        {"0 1 0.02 0\n", 0.02L, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 50}, 17, 12},
        // h = 0.025 is stored a little above 0.025, yet the repeated additions
        // fall short of j h from node 23 on: node 39 shows 0.97, not 0.98.
        {"0 1 0.025 0\n", 0.025L, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 40}, 17, 12},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = RunProgram("ivpsolve", c.input);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const int rows = static_cast<int>(c.nodes.size());
        const std::vector<DrawCall> tail = LastCalls(run, 5 + 2 * static_cast<std::size_t>(rows));
        ASSERT_EQ(tail.size(), 5 + 2 * static_cast<std::size_t>(rows));
        for (int j = 0; j < rows; ++j) {
            const int ry = 139 + c.pitch * j;
            EXPECT_EQ(tail[2 * j].kind, DrawCall::Kind::text) << "row " << j;
            EXPECT_EQ(tail[2 * j].y1, ry) << "row " << j;
            EXPECT_EQ(tail[2 * j + 1], LineCall(4, ry + c.ruling, 269, ry + c.ruling, 9)) << "row " << j;
        }
        const int lastRuling = 139 + c.pitch * (rows - 1) + c.ruling;
        EXPECT_LT(lastRuling, 480);
        EXPECT_EQ(LastCalls(run, 5), ColumnLines(lastRuling));
        EXPECT_EQ(RowLabels(run), RepeatedAdditionLabels(0, c.h, c.nodes));
    }
}

TEST(IvpsolveRun, AValueThatFillsItsColumnIsSetApartByABlank) {
    // "0.00" fills its 4 places and "100.0000" its 8: one blank between them.
    const ProgramRun run = RunProgram("ivpsolve", "0 0.5 0.5 100\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> texts = TableTexts(run);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "0.00 100.0000 100.0000 100.0000");
}

TEST(IvpsolveRun, InitialValueBeyondTheRangeStartDrawsOneRowAndNoCurve) {
    // a > b: no step; y0 = 2E6 leaves yMin at 1.0E6, so the range is not empty.
    const ProgramRun run = RunProgram("ivpsolve", "1 0\n0.25\n2000000\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GE(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[1], TextCall(264, 382, "1000000.00", 9));
    std::vector<DrawCall> coloured;
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::line && call.colour != 9) coloured.push_back(call);
    EXPECT_EQ(coloured, (std::vector<DrawCall>{LineCall(269, 419, 374, 419, 2), LineCall(269, 439, 374, 439, 14),
                                               LineCall(269, 459, 374, 459, 4)}));
    EXPECT_EQ(TableTexts(run).size(), 3u);
    EXPECT_EQ(LastCalls(run, 5), ColumnLines(89 + 65));
}

TEST(IvpsolveRun, AFlatSolutionOfOneStepOrMoreIsDrawnAcrossTheMiddleOfAWidenedRange) {
    // On [0, 1E-10] with y0 = 1 every step adds below half a unit of the last
    // place: all three methods stay at 1, drawn in [0.5, 1.5].
    const ProgramRun run = RunProgram("ivpsolve", "0 1E-10\n1E-10\n1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    std::vector<DrawCall> expected = testing_support::ChartFrameCalls(
        {"  0.50", "  0.60", "  0.70", "  0.80", "  0.90", "  1.00", "  1.10", "  1.20", "  1.30", "  1.40", "  1.50"},
        {"  0.00", "  0.00", "  0.00", "  0.00", "  0.00", "  0.00"}, "ПЕРВОГО ПОРЯДКА");
    // One step spans the whole plot area, on its middle row.
    const std::pair<int, const char*> methods[] = {
        {2, "  Метод Эйлера"}, {14, "  Модифицированный метод Эйлера"}, {4, "  Метод Рунге-Кутта"}};
    int legendRow = 419;
    for (const auto& [colour, caption] : methods) {
        expected.push_back(LineCall(319, 239, 619, 239, colour));
        expected.push_back(LineCall(269, legendRow, 374, legendRow, colour));
        expected.push_back(TextCall(379, legendRow, caption, colour));
        legendRow += 20;
    }
    ASSERT_GE(run.calls.size(), expected.size());
    EXPECT_EQ(std::vector<DrawCall>(run.calls.begin(), run.calls.begin() + static_cast<long>(expected.size())),
              expected);
}

TEST(IvpsolveRun, EmptyIntervalDrawsTheRowsAndXThenStopsWith207) {
    // a = b: no step; y0 = 2E6 leaves the range not empty, but xPerPixel = 0
    // and the column step divides 0 by 0.
    const std::string input = "1 1\n0.5\n2000000\n";
    const ProgramRun run = RunProgram("ivpsolve", input);
    EXPECT_EQ(run.exitCode, 207);
    EXPECT_EQ(run.errors, "ivpsolve: a = b: масштаб графика по оси X не определён (длина отрезка равна нулю)\n");
    EXPECT_NE(run.output.find("Runtime error 207 at "), std::string::npos) << run.output;
    EXPECT_FALSE(run.svgWritten) << "a run that fails writes no file";
    // The chart as it stood, left at a kitty terminal: the first row line of
    // the grid and the axis's X drawn, the columns not.
    const testing_support::KittyRun shown = testing_support::RunAtKittyTerminal("ivpsolve", input);
    EXPECT_EQ(shown.exitCode, 207);
    ASSERT_TRUE(shown.shown);
    const std::vector<std::uint8_t> drawn =
        testing_support::PixelsOf({LineCall(319, 389, 619, 389, 9), TextCall(629, 384, "X", 9)});
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != 0) {
            ASSERT_EQ((*shown.shown)[i], drawn[i]) << "pixel " << i % 640 << "," << i / 640;
        }
    }
}

struct FailureCase {
    const char* what;
    std::string input;
    int code;
    std::string message;
    std::string explanation;  // the line on standard error, after "ivpsolve: ", if any
    std::string notice = "";  // a line before it, after "ivpsolve: "
};

TEST(IvpsolveRun, RefusalsAndRunTimeErrorsEndTheRunBeforeAnythingIsDrawn) {
    const std::string kOneValue = ", а по одному значению y0 масштаб графика не определён";
    const FailureCase cases[] = {
        {"zero step", "0 1\n0\n0\n", 2, "Шаг h должен быть положительным\n", ""},
        {"negative step", "0 1\n-0.25\n0\n", 2, "Шаг h должен быть положительным\n", ""},
        {"zero step with a = b", "1 1\n0\n0\n", 2, "Шаг h должен быть положительным\n", ""},
        {"the input ends before h", "0 1\n", 2, "Шаг h должен быть положительным\n", ""},
        {"100 steps", "0 1\n0.01\n0\n", 2, "Число шагов не может превышать 50\n", ""},
        {"51 steps, values that would overflow", "0 51\n1\n1\n", 2, "Число шагов не может превышать 50\n", ""},
        {"a > b: only y0", "1 0\n0.25\n0\n", 207, "Runtime error 207 at ",
         "a > b: на отрезке [a,b] нет ни одного шага" + kOneValue},
        {"a = b: only y0", "0 0\n1E-30\n0\n", 207, "Runtime error 207 at ",
         "a = b: на отрезке [a,b] нет ни одного шага" + kOneValue},
        {"a step beyond b: only y0", "0 1\n1.5\n0\n", 207, "Runtime error 207 at ",
         "шаг h больше длины отрезка [a,b]: ни одного шага" + kOneValue,
         "шаг h не укладывается в отрезок [a,b] целое число раз: последний узел x = 0"},
        {"malformed number", "0 1\n0,25\n0\n", 106, "Runtime error 106 at ",
         "«0,25» - не число: дробная часть отделяется точкой, а не запятой, например 1.5, -0.25 или 3E-4; "
         "числа разделяются пробелами или концами строк"},
        {"slope beyond Real", "0 1E19\n1E19\n0\n", 205, "Runtime error 205 at ",
         "при интегрировании значение решения вышло за допустимый диапазон (по модулю больше 1.7E38): на этом "
         "отрезке решение растёт слишком быстро; возьмите отрезок [a,b] короче или y0 меньше по модулю"},
        {"node beyond Real", "1E38 1.7E38\n1E38\n0\n", 205, "Runtime error 205 at ",
         "узел x+h вышел за допустимый диапазон (по модулю больше 1.7E38): слишком велики a, b или шаг h"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("ivpsolve", c.input);
        EXPECT_EQ(run.exitCode, c.code);
        // A step refused is refused as soon as it is read.
        if (c.code == 2)
            EXPECT_TRUE(run.output.ends_with("h \n" + c.message)) << run.output;
        else
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.errors, (c.notice.empty() ? "" : "ivpsolve: " + c.notice + "\n") +
                                  (c.explanation.empty() ? "" : "ivpsolve: " + c.explanation + "\n"));
        EXPECT_TRUE(run.calls.empty());
    }
}

TEST(IvpsolveRun, ALastNodeShortOfBIsNotedAfterTheDialogueAndTheRunGoesOn) {
    const struct {
        const char* input;
        const char* notice;  // after "ivpsolve: ", or "" for none
    } cases[] = {
        // 0.3 is stored a little above 0.3, so the third node lies just above 0.9.
        {"0 1\n0.3\n0\n", "шаг h не укладывается в отрезок [a,b] целое число раз: последний узел x = 0.900000000001"},
        {"-1 2\n0.7\n1\n", "шаг h не укладывается в отрезок [a,b] целое число раз: последний узел x = 1.800000000001"},
        {"0 1\n0.25\n0\n", ""},
        {"0 1\n0.1\n0\n", ""},  // node 10 a little above 1, within h / 2^20
        {"0 1\n0.5\n0\n", ""},
        {"0 1.00000001\n0.25\n0\n", ""},  // short of b by less than h / 2^20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = RunProgram("ivpsolve", c.input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors, *c.notice == 0 ? "" : "ivpsolve: " + std::string(c.notice) + "\n");
        EXPECT_TRUE(run.output.ends_with("Введите начальное условие y0 \n")) << run.output;
        EXPECT_FALSE(run.calls.empty());
    }
}

}  // namespace
