// Whole runs of tableplot: the dialogue, the drawing calls of the chart and
// the run-time errors at the steps where they stop the drawing (the chart as
// it stood then left at a kitty terminal; no --save file records it).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "kitty_terminal.h"
#include "program_run.h"

namespace {

using raster::DrawCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;

// The colour is what tells the grid from the data. Grid lines, number labels and axis names come
// in kLightBlue and the joined points in kRed, so tests can pick out either set of lines by colour
// alone.
constexpr int kLightBlue = 9;
constexpr int kRed = 4;

using testing_support::LineCall;
DrawCall Label(int x, int y, const std::string& text) { return testing_support::TextCall(x, y, text, kLightBlue); }

// std::copy_if keeps the drawing order, so tests may index the result: with 7 rows and 5 columns,
// entry 0 of the light blue lines is the bottom row and entry 11 the last column.
std::vector<DrawCall> CallsOfKind(const ProgramRun& run, DrawCall::Kind kind, int colour) {
    std::vector<DrawCall> calls;
    std::copy_if(run.calls.begin(), run.calls.end(), std::back_inserter(calls),
                 [&](const DrawCall& c) { return c.kind == kind && c.colour == colour; });
    return calls;
}

// The horizontal grid of the squares table on 400 x 300 with 7 lines, and X.
std::vector<DrawCall> SquaresRows() {
    const std::vector<int> rows = {389, 339, 289, 239, 189, 139, 89};
    const std::vector<std::string> labels = {"  0.00", "  2.67", "  5.33", "  8.00", " 10.67", " 13.33", " 16.00"};
    std::vector<DrawCall> calls;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        calls.push_back(LineCall(119, rows[i], 519, rows[i], kLightBlue));
        calls.push_back(Label(64, rows[i] - 7, labels[i]));
    }
    calls.push_back(Label(529, 384, "X"));
    return calls;
}

// The vertical grid that follows SquaresRows in a full chart: 5 columns leave 4 gaps of 400 / 4 =
// 100 pixels, from 119 to 519. Each line again comes before its label, and the axis name closes
// the part.
std::vector<DrawCall> SquaresColumns() {
    const std::vector<std::string> labels = {"  0.00", "  1.00", "  2.00", "  3.00", "  4.00"};
    std::vector<DrawCall> calls;
    for (int i = 0; i < 5; ++i) {
        const int col = 119 + 100 * i;
        calls.push_back(LineCall(col, 89, col, 389, kLightBlue));
        calls.push_back(Label(col - 27, 399, labels[i]));
    }
    calls.push_back(Label(116, 74, "Y"));
    return calls;
}

// The table as typed: n, then the X values, then the Y values. Its ranges of 0 to 4 and 0 to 16
// are what the fixed pixels and labels in SquaresRows and SquaresColumns rest on, so changing a
// limit here means recomputing those.
const std::string kSquaresTable = "5\n0 1 2 3 4\n0 1 4 9 16\n";

TEST(TableplotRun, DrawsTheSquaresTableCallByCall) {
    const ProgramRun run = RunProgram("tableplot", "400\n300\n7\n5\n" + kSquaresTable);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The typed answers do not show up in the output, which is why the prompts follow one another
    // without line ends.
    EXPECT_EQ(run.output,
              "Введите ширину сетки: Wx=Введите высоту сетки: Wy="
              "Введите число горизонтальных осей: Nx=Введите число вертикальных осей: Ny="
              "Введите размер таблицы: n=Введите массив X\nВведите массив Y\n");
    std::vector<DrawCall> expected = SquaresRows();
    for (const DrawCall& call : SquaresColumns()) expected.push_back(call);
    // On this grid x moves 100 pixels per unit and y 300 / 16 = 18.75, upwards from 389. For y = 1
    // that is 389 - 18.75 = 370.25, drawn at 370; for y = 9 it is 220.25, drawn at 220.
    expected.push_back(LineCall(119, 389, 219, 370, kRed));
    expected.push_back(LineCall(219, 370, 319, 314, kRed));
    expected.push_back(LineCall(319, 314, 419, 220, kRed));
    expected.push_back(LineCall(419, 220, 519, 89, kRed));
    EXPECT_EQ(run.calls, expected);
}

TEST(TableplotRun, AllFiveGridAnswersMayStandOnTheFirstLine) {
    const ProgramRun oneLine = RunProgram("tableplot", "600 300 6 11 3\n1 2 3\n4 5 7\n");
    const ProgramRun ownLines = RunProgram("tableplot", "600\n300\n6\n11\n3\n1 2 3\n4 5 7\n");
    ASSERT_EQ(oneLine.exitCode, 0);
    EXPECT_EQ(oneLine.output, ownLines.output);
    EXPECT_EQ(oneLine.calls, ownLines.calls);
    // 6 horizontal and 11 vertical lines, which shows that the third answer counts the rows and
    // the fourth the columns.
    EXPECT_EQ(CallsOfKind(oneLine, DrawCall::Kind::line, kLightBlue).size(), 17u);
}

// The row step is rounded to whole pixels: 300 / 7 = 42.86 becomes 43, and seven steps up from 389
// end at 389 - 301 = 88, one above the area's top at 89. Line and label alternate, so calls 14 and
// 15 belong to the eighth row.
TEST(TableplotRun, EightRowsPutTheTopLineOneRowAboveThePlotArea) {
    const ProgramRun run = RunProgram("tableplot", "400\n300\n8\n5\n" + kSquaresTable);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 16u);
    EXPECT_EQ(run.calls[2], LineCall(119, 346, 519, 346, kLightBlue));  // rowStep 43
    EXPECT_EQ(run.calls[14], LineCall(119, 88, 519, 88, kLightBlue));
    EXPECT_EQ(run.calls[15], Label(64, 81, " 16.00"));
}

// The area takes half the width as a whole number, 401 / 2 = 200, and so stays at 119 to 519. The
// points are scaled with the full 401: x = 4 lands on 119 + 401 = 520, and x = 3 on 119 + 300.75,
// rounded to 420.
TEST(TableplotRun, AnOddWidthKeepsTheAreaButTheLargestXFallsBeyondRight) {
    const ProgramRun run = RunProgram("tableplot", "401\n300\n7\n5\n" + kSquaresTable);
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<DrawCall> grid = CallsOfKind(run, DrawCall::Kind::line, kLightBlue);
    ASSERT_EQ(grid.size(), 12u);
    EXPECT_EQ(grid[0], LineCall(119, 389, 519, 389, kLightBlue));
    EXPECT_EQ(grid[11], LineCall(519, 89, 519, 389, kLightBlue));
    const std::vector<DrawCall> segments = CallsOfKind(run, DrawCall::Kind::line, kRed);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[3], LineCall(420, 220, 520, 89, kRed));
}

TEST(TableplotRun, GridLabelsShowTheValueStoredAsReal) {
    // The fourth of 15 rows over [1.86, 3.33] lies at 2.175, just below it
    // once stored: 2.17, where the unrounded value would show 2.18.
    const ProgramRun run = RunProgram("tableplot", "400 300 15 3 2\n0 1\n1.86 3.33\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 8u);
    // Line and label alternate, so index 7 is the label of the fourth row.
    EXPECT_EQ(run.calls[7].text, "  2.17");
}

TEST(TableplotRun, PointsOutOfXOrderAreJoinedInTypedOrder) {
    const ProgramRun run = RunProgram("tableplot", "400\n300\n7\n5\n4\n2 0 4 1\n4 0 16 1\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<DrawCall> expected = {LineCall(319, 314, 119, 389, kRed), LineCall(119, 389, 519, 89, kRed),
                                            LineCall(519, 89, 219, 370, kRed)};
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::line, kRed), expected);
}

TEST(TableplotRun, AnEmptyTableDrawsTheGridOverTheStartingRangeAndNoLine) {
    for (const std::string n : {"0", "-3"}) {
        const ProgramRun run = RunProgram("tableplot", "400\n300\n3\n3\n" + n + "\n");
        SCOPED_TRACE(n);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("Введите массив X\nВведите массив Y\n"), std::string::npos);
        const std::vector<DrawCall> expected = {LineCall(119, 389, 519, 389, kLightBlue),
                                                Label(64, 382, "1000000.00"),
                                                LineCall(119, 239, 519, 239, kLightBlue),
                                                Label(64, 232, "  0.00"),
                                                LineCall(119, 89, 519, 89, kLightBlue),
                                                Label(64, 82, "-1000000.00"),
                                                Label(529, 384, "X"),
                                                LineCall(119, 89, 119, 389, kLightBlue),
                                                Label(92, 399, "1000000.00"),
                                                LineCall(319, 89, 319, 389, kLightBlue),
                                                Label(292, 399, "  0.00"),
                                                LineCall(519, 89, 519, 389, kLightBlue),
                                                Label(492, 399, "-1000000.00"),
                                                Label(116, 74, "Y")};
        EXPECT_EQ(run.calls, expected);
    }
}

// Zero and negative counts draw no lines and raise no error, unlike a count of exactly 1. The axis
// names and all four segments remain, so neither depends on the grid counts.
TEST(TableplotRun, NoGridLinesInADirectionWithAtMostZeroLines) {
    const ProgramRun run = RunProgram("tableplot", "400\n300\n0\n-2\n" + kSquaresTable);
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<DrawCall> expected = {Label(529, 384, "X"), Label(116, 74, "Y")};
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::text, kLightBlue), expected);
    EXPECT_TRUE(CallsOfKind(run, DrawCall::Kind::line, kLightBlue).empty());
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::line, kRed).size(), 4u);
}

struct FailureCase {
    const char* what;
    std::string input;
    int exitCode;
    std::size_t callsDrawn;   // the calls drawn when the error arises
    std::string explanation;  // the line on standard error, after "tableplot: "
    // A run that ends well and draws the same first callsDrawn calls.
    std::string drawnAsIn = "";
};

// The first calls of the chart of a run that ends well.
std::vector<DrawCall> FirstCalls(const std::string& input, std::size_t count) {
    const ProgramRun run = RunProgram("tableplot", input);
    EXPECT_EQ(run.exitCode, 0) << input;
    return {run.calls.begin(), run.calls.begin() + static_cast<std::ptrdiff_t>(std::min(count, run.calls.size()))};
}

TEST(TableplotRun, RunTimeErrorsStopTheChartWhereTheyArise) {
    const std::string kZeroWidth = "Wx = 0: ширина сетки равна нулю, масштаб по оси X не определён";
    const std::string kOneRow =
        "Nx = 1: шаг между горизонтальными линиями сетки определён, только когда их две и больше";
    const std::string sameX = "3\n2 2 2\n1 2 3\n";
    const std::string sameY = "3\n1 2 3\n5 5 5\n";
    const std::vector<FailureCase> cases = {
        {"zero width", "0\n300\n7\n5\n" + kSquaresTable, 200, 0, kZeroWidth},
        {"zero width, all x equal", "0\n300\n7\n5\n" + sameX, 207, 0, kZeroWidth},
        {"zero height", "400\n0\n7\n5\n" + kSquaresTable, 200, 0,
         "Wy = 0: высота сетки равна нулю, масштаб по оси Y не определён"},
        {"one row", "400\n300\n1\n5\n" + kSquaresTable, 200, 0, kOneRow},
        // Equal y are widened, so one row divides a range by zero.
        {"one row, all y equal", "400\n300\n1\n5\n" + sameY, 200, 0, kOneRow},
        {"all points the same", "400\n300\n7\n5\n3\n2 2 2\n5 5 5\n", 207, 0,
         "все значения Y равны: масштаб по оси Y не определён"},
        {"a single point", "400\n300\n7\n5\n1\n3\n4\n", 207, 0, "в таблице одна точка: масштаб по оси Y не определён"},
        {"scale beyond Real", "1\n300\n7\n5\n2\n-1e38 1e38\n0 1\n", 205, 0,
         "масштаб, шаг сетки или подпись графика вне допустимого диапазона (по модулю больше 1.7E38)"},
        {"one column", "400\n300\n7\n1\n" + kSquaresTable, 200, 15,
         "Ny = 1: шаг между вертикальными линиями сетки определён, только когда их две и больше",
         "400\n300\n7\n5\n" + kSquaresTable},
        {"all x equal", "400\n300\n7\n5\n" + sameX, 207, 15, "все значения X равны: масштаб по оси X не определён",
         "400\n300\n7\n5\n3\n1 2 3\n1 2 3\n"},
    };
    for (const FailureCase& c : cases) {
        const ProgramRun run = RunProgram("tableplot", c.input);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.output.find("Runtime error " + std::to_string(c.exitCode) + " at "), std::string::npos)
            << run.output;
        EXPECT_EQ(run.errors, "tableplot: " + c.explanation + "\n");
        EXPECT_FALSE(run.svgWritten) << "a run that fails writes no file";
        const testing_support::KittyRun shown = testing_support::RunAtKittyTerminal("tableplot", c.input);
        EXPECT_EQ(shown.exitCode, c.exitCode);
        ASSERT_TRUE(shown.shown) << "the chart as it stood is left on the screen";
        const std::vector<DrawCall> drawn =
            c.callsDrawn == 0 ? std::vector<DrawCall>{} : FirstCalls(c.drawnAsIn, c.callsDrawn);
        EXPECT_EQ(drawn.size(), c.callsDrawn);
        EXPECT_TRUE(*shown.shown == testing_support::PixelsOf(drawn));
    }
}

TEST(TableplotRun, EqualYAreDrawnAcrossTheMiddleOfAWidenedRange) {
    // y = 5 everywhere: the range [5 - 2.5, 5 + 2.5], the line on the middle row.
    const ProgramRun run = RunProgram("tableplot", "400\n300\n7\n5\n3\n1 2 3\n5 5 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    const std::vector<DrawCall> rows = CallsOfKind(run, DrawCall::Kind::text, kLightBlue);
    ASSERT_GE(rows.size(), 7u);
    const char* labels[] = {"  2.50", "  3.33", "  4.17", "  5.00", "  5.83", "  6.67", "  7.50"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[i].text, labels[i]) << "row " << i;
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::line, kRed),
              (std::vector<DrawCall>{LineCall(119, 239, 319, 239, kRed), LineCall(319, 239, 519, 239, kRed)}));
}

TEST(TableplotRun, TheHorizontalGridIsKeptWhenTheColumnsFail) {
    const testing_support::KittyRun run =
        testing_support::RunAtKittyTerminal("tableplot", "400\n300\n7\n1\n" + kSquaresTable);
    ASSERT_EQ(run.exitCode, 200);
    ASSERT_TRUE(run.shown);
    EXPECT_TRUE(*run.shown == testing_support::PixelsOf(SquaresRows()));
}

// The refusal comes straight after n: neither array prompt follows, and no drawing is written.
TEST(TableplotRun, RefusesATableOfMoreThanFiftyPoints) {
    const ProgramRun run = RunProgram("tableplot", "400\n300\n7\n5\n51\n1 2 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output,
              "Введите ширину сетки: Wx=Введите высоту сетки: Wy="
              "Введите число горизонтальных осей: Nx=Введите число вертикальных осей: Ny="
              "Введите размер таблицы: n=Размер таблицы не может превышать 50\n");
    EXPECT_FALSE(run.svgWritten);
}

// 50 is the largest size accepted, and 50 points make 49 segments. The Y values k % 7 run from 0
// to 6, so they are not all equal and the Y scale is defined.
TEST(TableplotRun, FiftyPointsFillTheTable) {
    std::string xs, ys;
    for (int k = 1; k <= 50; ++k) {
        xs += std::to_string(k) + " ";
        ys += std::to_string(k % 7) + " ";
    }
    const ProgramRun run = RunProgram("tableplot", "400\n300\n7\n5\n50\n" + xs + "\n" + ys + "\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::line, kRed).size(), 49u);
}

// Vertically the bottom is 239 + 32767 / 2 = 239 + 16383 = 16622, and y = 1 lies the full height
// above it, at 16622 - 32767 = -16145. The 65534 grid lines show that both loops end although
// their count is the largest 16-bit value.
TEST(TableplotRun, ExtremeGridValuesStayWithin16BitsAndFinish) {
    const ProgramRun run = RunProgram("tableplot", "-32768\n32767\n32767\n32767\n2\n0 1\n0 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CallsOfKind(run, DrawCall::Kind::line, kLightBlue).size(), 2u * 32767);
    const std::vector<DrawCall> segment = CallsOfKind(run, DrawCall::Kind::line, kRed);
    ASSERT_EQ(segment.size(), 1u);
    // left 319 + 16384 = 16703; x 1 lies at 16703 + 1 / (1 / -32768), wrapped.
    EXPECT_EQ(segment[0], LineCall(16703, 16622, -16065, -16145, kRed));
}

}  // namespace
