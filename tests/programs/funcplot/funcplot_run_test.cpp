// Whole runs of funcplot: the dialogue, the drawing calls of the chart, the
// refusal of a too wide grid and the run-time errors before and after the
// surface opens.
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

constexpr int kLightBlue = 9;
constexpr int kRed = 4;

// The prompts run together because the answers come from piped input, so no typed line break shows
// between them. Only the last prompt ends its own line.
const std::string kDialogue =
    "Введите ширину сетки: Wx=Введите высоту сетки: Wy="
    "Введите число горизонтальных осей: Nx=Введите число вертикальных осей: Ny="
    "Введите интервал\n";

DrawCall GridLine(int x1, int y1, int x2, int y2) { return testing_support::LineCall(x1, y1, x2, y2, kLightBlue); }
DrawCall Label(int x, int y, const std::string& text) { return testing_support::TextCall(x, y, text, kLightBlue); }
DrawCall CurvePixel(int x, int y) { return testing_support::PixelCall(x, y, kRed); }

// Keeps the drawing order, so entry i is the i-th sample drawn. The tests below rely on this when
// they index by column.
std::vector<DrawCall> Pixels(const ProgramRun& run) {
    std::vector<DrawCall> pixels;
    std::copy_if(run.calls.begin(), run.calls.end(), std::back_inserter(pixels),
                 [](const DrawCall& c) { return c.kind == DrawCall::Kind::pixel; });
    return pixels;
}

// The grid of cos x over [0, 4] on 400 x 300 with 5 and 5 lines.
std::vector<DrawCall> CosineRows() {
    // Bottom to top: the 300 pixels split into 5 - 1 gaps of 75, from 389 up to 89. The lowest
    // label reads -1.00 although the smallest sample lies slightly above -1, because two decimals
    // round it.
    const std::vector<int> rows = {389, 314, 239, 164, 89};
    const std::vector<std::string> labels = {" -1.00", " -0.50", "  0.00", "  0.50", "  1.00"};
    std::vector<DrawCall> calls;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each line is followed at once by its label. The comparisons are call by call, so this
        // order matters as much as the coordinates.
        calls.push_back(GridLine(119, rows[i], 519, rows[i]));
        calls.push_back(Label(64, rows[i] - 7, labels[i]));
    }
    // The X caption closes the horizontal part, before any column is drawn. That makes 5 * 2 + 1 =
    // 11 calls, the count left when the columns fail.
    calls.push_back(Label(529, 384, "X"));
    return calls;
}

// Expects five labels, left to right; they are indexed without a check. The whole grid is 11 calls
// for the rows, 10 for the columns and the Y caption, 22 in all.
std::vector<DrawCall> CosineGrid(const std::vector<std::string>& columnLabels) {
    std::vector<DrawCall> calls = CosineRows();
    for (int i = 0; i < 5; ++i) {
        // 400 / (5 - 1) = 100 pixels between columns, so the last falls on 519, the right end of
        // the rows.
        const int col = 119 + 100 * i;
        calls.push_back(GridLine(col, 89, col, 389));
        calls.push_back(Label(col - 27, 399, columnLabels[i]));
    }
    calls.push_back(Label(116, 74, "Y"));
    return calls;
}

TEST(FuncplotRun, DrawsTheCosineGridAndOnePixelPerColumn) {
    const ProgramRun run = RunProgram("funcplot", "400\n300\n5\n5\n0 4\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, kDialogue);
    const std::vector<DrawCall> grid = CosineGrid({"  0.00", "  1.00", "  2.00", "  3.00", "  4.00"});
    ASSERT_EQ(run.calls.size(), grid.size() + 401);
    EXPECT_EQ(std::vector<DrawCall>(run.calls.begin(), run.calls.begin() + grid.size()), grid);

    const std::vector<DrawCall> pixels = Pixels(run);
    ASSERT_EQ(pixels.size(), 401u);
    for (int i = 0; i <= 400; ++i) {
        ASSERT_EQ(pixels[i].x1, 119 + i);
        ASSERT_EQ(pixels[i].colour, kRed);
    }
    for (const DrawCall& named : {CurvePixel(119, 89), CurvePixel(219, 158), CurvePixel(319, 301), CurvePixel(433, 389),
                                  CurvePixel(519, 337)}) {
        EXPECT_EQ(pixels[named.x1 - 119], named);
    }
}

TEST(FuncplotRun, AnIntervalFromRightToLeftHasDecreasingLabels) {
    const ProgramRun run = RunProgram("funcplot", "400\n300\n5\n5\n4 0\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<DrawCall> grid = CosineGrid({"  4.00", "  3.00", "  2.00", "  1.00", "  0.00"});
    ASSERT_GE(run.calls.size(), grid.size());
    EXPECT_EQ(std::vector<DrawCall>(run.calls.begin(), run.calls.begin() + grid.size()), grid);
    const std::vector<DrawCall> pixels = Pixels(run);
    ASSERT_EQ(pixels.size(), 401u);
    EXPECT_EQ(pixels.front(), CurvePixel(119, 337));  // cos 4
    EXPECT_EQ(pixels[86], CurvePixel(205, 389));      // cos 3.14, the smallest sample
    EXPECT_EQ(pixels.back(), CurvePixel(519, 89));    // cos 0
}

TEST(FuncplotRun, TheIntervalMayBeTypedOnOneLineOrOnTwo) {
    const ProgramRun oneLine = RunProgram("funcplot", "300\n200\n6\n4\n-1.5 2.5\n");
    // Any white space separates the numbers, line ends and an empty line included.
    const ProgramRun twoLines = RunProgram("funcplot", "300 200 6 4\n-1.5\n\n2.5\n");
    ASSERT_EQ(oneLine.exitCode, 0);
    ASSERT_EQ(twoLines.exitCode, 0);
    EXPECT_EQ(oneLine.output, kDialogue);
    EXPECT_EQ(twoLines.output, kDialogue);
    EXPECT_EQ(oneLine.calls, twoLines.calls);
    EXPECT_EQ(Pixels(oneLine).size(), 301u);
}

TEST(FuncplotRun, TheWidestGridTakesSixHundredAndOneSamples) {
    const ProgramRun run = RunProgram("funcplot", "600\n400\n9\n7\n-3 3\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<DrawCall> pixels = Pixels(run);
    ASSERT_EQ(pixels.size(), 601u);
    // The chart is centred on column 319, so 600 pixels reach from 319 - 300 = 19 to 619.
    EXPECT_EQ(pixels.front().x1, 19);
    EXPECT_EQ(pixels.back().x1, 619);
}

// As soon as Wx is read: nothing more is asked.
TEST(FuncplotRun, RefusesAGridWiderThanSixHundredPixels) {
    const ProgramRun run = RunProgram("funcplot", "601\n300\n5\n5\n0 4\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "Введите ширину сетки: Wx=Ширина сетки не может превышать 600\n");
    EXPECT_FALSE(run.svgWritten);
}

TEST(FuncplotRun, ANegativeWidthDrawsTheGridOverTheStartingRangeAndNoPixel) {
    // Halving -400 around column 319 swaps the sides: left is 519, right is 119. No column is
    // sampled, so the value labels start from the untouched initial minimum of 1.0E6.
    const ProgramRun run = RunProgram("funcplot", "-400\n300\n5\n5\n0 4\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Pixels(run).empty());
    // The same 22 grid calls as for a positive width: rows in 0 to 9, X in 10, columns in 11 to
    // 20, Y in 21.
    ASSERT_EQ(run.calls.size(), 22u);
    EXPECT_EQ(run.calls[0], GridLine(519, 389, 119, 389));
    EXPECT_EQ(run.calls[1], Label(464, 382, "1000000.00"));
    EXPECT_EQ(run.calls[10], Label(129, 384, "X"));
    EXPECT_EQ(run.calls[11], GridLine(519, 89, 519, 389));  // colStep -100 from left 519
    EXPECT_EQ(run.calls[19], GridLine(119, 89, 119, 389));
    EXPECT_EQ(run.calls[20], Label(92, 399, "  4.00"));
    EXPECT_EQ(run.calls[21], Label(516, 74, "Y"));
}

struct FailureCase {
    const char* what;
    std::string input;
    int exitCode;
    bool surfaceOpen;         // the error arises on the open surface
    std::size_t callsDrawn;   // the calls drawn when it arises, of CosineRows()
    std::string explanation;  // the line on standard error, after "funcplot: "
};

TEST(FuncplotRun, RunTimeErrorsAriseBeforeOrAfterTheSurfaceOpens) {
    const std::string kZeroWidth = "Wx = 0: ширина сетки равна нулю, масштаб по оси X не определён";
    const std::string kZeroHeight = "Wy = 0: высота сетки равна нулю, масштаб по оси Y не определён";
    const std::string kOneRow =
        "Nx = 1: шаг между горизонтальными линиями сетки определён, только когда их две и больше";
    const std::vector<FailureCase> cases = {
        {"zero width", "0\n300\n5\n5\n0 4\n", 200, false, 0, kZeroWidth},
        {"zero width, empty interval", "0\n300\n5\n5\n2 2\n", 207, false, 0, kZeroWidth},
        {"zero height", "400\n0\n5\n5\n0 4\n", 200, false, 0, kZeroHeight},
        {"zero height, empty interval", "400\n0\n5\n5\n2 2\n", 207, false, 0, kZeroHeight},
        {"empty interval", "400\n300\n5\n5\n2 2\n", 207, true, 0,
         "при a = b все значения функции равны: масштаб по оси Y не определён"},
        {"sampling beyond Real", "1\n300\n5\n5\n-1.7E38 1.7E38\n", 205, false, 0,
         "при выборе точек графика число вышло за допустимый диапазон (по модулю больше 1.7E38): слишком "
         "длинный отрезок [a,b]"},
        {"one row", "400\n300\n1\n5\n0 4\n", 200, true, 0, kOneRow},
        {"one row, empty interval", "400\n300\n1\n5\n2 2\n", 207, true, 0, kOneRow},
        {"one column", "400\n300\n5\n1\n0 4\n", 200, true, 11,
         "Ny = 1: шаг между вертикальными линиями сетки определён, только когда их две и больше"},
    };
    for (const FailureCase& c : cases) {
        const ProgramRun run = RunProgram("funcplot", c.input);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string message = "Runtime error " + std::to_string(c.exitCode) + " at ";
        EXPECT_EQ(run.output.rfind(kDialogue + message, 0), 0u) << run.output;
        EXPECT_EQ(run.errors, "funcplot: " + c.explanation + "\n");
        EXPECT_FALSE(run.svgWritten) << "a run that fails writes no file";
        // The chart as it stood is left at a kitty terminal.
        const testing_support::KittyRun shown = testing_support::RunAtKittyTerminal("funcplot", c.input);
        EXPECT_EQ(shown.exitCode, c.exitCode);
        EXPECT_EQ(shown.shown.has_value(), c.surfaceOpen);
        const std::vector<DrawCall> rows = CosineRows();
        if (shown.shown) {
            EXPECT_TRUE(*shown.shown == testing_support::PixelsOf({rows.begin(), rows.begin() + c.callsDrawn}));
        }
    }
}

TEST(FuncplotRun, AnIntervalTooShortForCosToChangeIsDrawnInAWidenedRange) {
    // Every sample is 1: the range [0.5, 1.5], every pixel on the middle row.
    const ProgramRun run = RunProgram("funcplot", "400\n300\n5\n5\n0 1E-30\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    ASSERT_GE(run.calls.size(), 10u);
    const char* labels[] = {"  0.50", "  0.75", "  1.00", "  1.25", "  1.50"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(run.calls[2 * i + 1].text, labels[i]) << "row " << i;
    const std::vector<DrawCall> pixels = Pixels(run);
    ASSERT_EQ(pixels.size(), 401u);
    for (int i = 0; i <= 400; ++i) EXPECT_EQ(pixels[i], CurvePixel(119 + i, 239)) << "column " << i;
}

}  // namespace
