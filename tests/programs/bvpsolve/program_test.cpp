// Whole runs of bvpsolve on piped input: the dialogue, the refusals and
// run-time errors, and the drawing calls of the table and chart on 640 x 480.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_frame_calls.h"
#include "program_run.h"

namespace {

using screen::DrawCall;
using testing_support::ProgramRun;
using testing_support::LineCall;
using testing_support::RunProgram;
using testing_support::TextCall;

// y'' = 2 on [0, 1] with y(0) = 0, y(1) = 1 (the solution is x^2), h = 0.25.
const std::string kSquareInput = "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n";

// The frame of a chart on [0, 1] whose values run from 0 to 1.
std::vector<DrawCall> UnitFrame() {
    // Both axes run from 0 to 1, one labelled in steps of 0.10 and the other in steps of 0.20. The
    // labels are padded to six characters, and the padding is part of the comparison.
    return testing_support::ChartFrameCalls(
        {"  0.00", "  0.10", "  0.20", "  0.30", "  0.40", "  0.50",
         "  0.60", "  0.70", "  0.80", "  0.90", "  1.00"},
        {"  0.00", "  0.20", "  0.40", "  0.60", "  0.80", "  1.00"}, "ВТОРОГО ПОРЯДКА");
}

TEST(BvpsolveRun, DrawsTheSquareSolutionCallByCall) {
    const ProgramRun run = RunProgram("bvpsolve", kSquareInput);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<DrawCall> expected = UnitFrame();
    // The nodes map to x = 319 + 300 X and y = 389 - 300 Y, so larger values lie higher on the
    // screen. For example, Y = 0.0625 gives 370.25, drawn at 370, and Y = 0.5625 gives 220.25,
    // drawn at 220.
    const int px[] = {319, 394, 469, 544, 619};
    const int py[] = {389, 370, 314, 220, 89};
    // Five nodes are joined by four segments in colour 2, drawn after the frame and before the
    // table.
    for (int j = 0; j < 4; ++j) expected.push_back(LineCall(px[j], py[j], px[j + 1], py[j + 1], 2));
    expected.push_back(LineCall(64, 89, 214, 89, 9));
    expected.push_back(TextCall(79, 99, "   X       Y", 9));
    expected.push_back(LineCall(64, 119, 214, 119, 9));
    // X takes 7 places with two decimals and Y takes 11 with four, so a row is 18 characters long.
    const char* rows[] = {"   0.00     0.0000", "   0.25     0.0625", "   0.50     0.2500",
                          "   0.75     0.5625", "   1.00     1.0000"};
    for (int j = 0; j < 5; ++j) {
        // Rows are 25 pixels apart and each ruling lies 15 below its text, so the fifth row is at
        // 229 and its ruling at 244.
        expected.push_back(TextCall(64, 129 + 25 * j, rows[j], 9));
        expected.push_back(LineCall(64, 144 + 25 * j, 214, 144 + 25 * j, 9));
    }
    // The column lines come last and run from the top ruling at 89 down to the last row's ruling
    // at 244.
    for (const int x : {64, 139, 214}) expected.push_back(LineCall(x, 89, x, 244, 9));
    // The sizes must agree before the loop indexes both lists; the order of the calls matters as
    // well as their content.
    ASSERT_EQ(run.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.calls[i], expected[i]) << "call " << i;
}

TEST(BvpsolveRun, WritesTheDialogueAndReadsNumbersAnyWayTyped) {
    const ProgramRun byLines = RunProgram("bvpsolve", kSquareInput);
    // The same twelve numbers, first on a single line and then spread out with blank lines between
    // them. Numbers are taken in sequence wherever the line ends fall, so output and drawing must
    // match the run typed line by line.
    const ProgramRun oneLine = RunProgram("bvpsolve", "0 0 2 1 0 0 1 0 1 0 1 0.25\n");
    const ProgramRun spread =
        RunProgram("bvpsolve", "0\n\n0\n2\n\n1\n0\n0\n1\n\n0\n1\n0\n\n1\n\n0.25\n");
    // The output holds the prompts alone, without the typed numbers, and ends right after "h="
    // with no line end.
    EXPECT_EQ(byLines.output,
              "Введите коэффициенты уравнения: P,G,F\n"
              "Введите коэффициенты 1-го краевого условия: Z0,Z1,A1\n"
              "Введите коэффициенты 2-го краевого условия: V0,V1,B1\n"
              "Введите интервал [a,b]\n"
              "Введите шаг разностной сетки: h=");
    for (const ProgramRun* run : {&oneLine, &spread}) {
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_EQ(run->output, byLines.output);
        EXPECT_EQ(run->calls, byLines.calls);
    }
}

// The table rows: the texts written at the table's left column.
std::vector<std::string> TableRows(const ProgramRun& run) {
    std::vector<std::string> rows;
    // The heading is also part of the table but starts at x = 79, so testing for 64 leaves only
    // the data rows, in the order drawn.
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::text && call.x1 == 64) rows.push_back(call.text);
    return rows;
}

TEST(BvpsolveRun, DerivativeConditionAtA) {
    // Z0 = 0 and Z1 = 1 prescribe the slope at a. The forward difference makes the first two
    // values equal, which is why 0.2500 appears twice.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 2\n0 1 0\n1 0 1\n0 1\n0.25\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(TableRows(run),
              (std::vector<std::string>{"   0.00     0.2500", "   0.25     0.2500",
                                        "   0.50     0.3750", "   0.75     0.6250",
                                        "   1.00     1.0000"}));
}

// The green segments of the curve.
std::vector<DrawCall> Curve(const ProgramRun& run) {
    std::vector<DrawCall> curve;
    // Colour 2 sets the curve apart from the table's lines, which use colour 9.
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::line && call.colour == 2) curve.push_back(call);
    return curve;
}

TEST(BvpsolveRun, CurveEndsAtTheLastAddedStepWhileTheTableEndsAtB) {
    // h = 0.1 gives 10 nodes: the table's last X is 1, the curve's last point 0.9.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 2\n1 0 0\n1 0 1\n0 1\n0.1\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> rows = TableRows(run);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[8].substr(0, 7), "   0.80");
    EXPECT_EQ(rows[9].substr(0, 7), "   1.00");
    const std::vector<DrawCall> curve = Curve(run);
    ASSERT_EQ(curve.size(), 9u);
    EXPECT_EQ(curve.front().x1, 319);
    EXPECT_EQ(curve.back().x2, 589);
    EXPECT_EQ(curve.back().y2, 89);  // the largest value, Y[10] = 1
}

TEST(BvpsolveRun, TwentyNodesRunBelowTheScreenAndColumnLinesFollow) {
    const ProgramRun run = RunProgram("bvpsolve", "0 0 2\n1 0 0\n1 0 1\n0 1\n0.05\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 3u);
    const std::vector<DrawCall> tail(run.calls.end() - 3, run.calls.end());
    EXPECT_EQ(tail, (std::vector<DrawCall>{LineCall(64, 89, 64, 619, 9), LineCall(139, 89, 139, 619, 9),
                                           LineCall(214, 89, 214, 619, 9)}));
    const DrawCall& lastRow = run.calls[run.calls.size() - 5];
    EXPECT_EQ(lastRow.kind, DrawCall::Kind::text);
    EXPECT_EQ(lastRow.y1, 129 + 19 * 25);
    EXPECT_EQ(lastRow.text, "   1.00     1.0000");
}

TEST(BvpsolveRun, ValuesAboveTheRangeStartKeepTheLowerEdgeAtOneMillion) {
    // y'' = 0 from 2E6 to 3E6: yMin is never replaced.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 0\n1 0 2000000\n1 0 3000000\n0 1\n0.25\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 2u);
    // The search for the smallest value starts at one million and no value here is below that, so
    // the lower label shows 1000000.00 instead of 2000000.00. The label is the second drawing call
    // of the run.
    EXPECT_EQ(run.calls[1], TextCall(264, 382, "1000000.00", 9));
}

TEST(BvpsolveRun, RefusesGridsOutsideOneToTwentyNodes) {
    for (const char* interval : {"0 1\n0.04\n", "1 0\n0.25\n", "0 1E30\n1E-30\n"}) {
        SCOPED_TRACE(interval);
        const ProgramRun run = RunProgram("bvpsolve", std::string("0 0 2\n1 0 0\n1 0 1\n") + interval);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.ends_with("h=Число узлов сетки должно быть от 1 до 20\n"))
            << run.output;
        EXPECT_TRUE(run.calls.empty());
    }
}

struct FailureCase {
    const char* what;
    std::string input;
    int code;
};

TEST(BvpsolveRun, RunTimeErrorsEndTheRunBeforeAnythingIsDrawn) {
    const FailureCase cases[] = {
        {"zero step", "0 0 2\n1 0 0\n1 0 1\n0 1\n0\n", 200},
        {"zero step on an empty interval", "0 0 2\n1 0 0\n1 0 1\n1 1\n0\n", 207},
        {"one node: all values equal", "0 0 2\n1 0 0\n1 0 1\n0.5 0.5\n0.25\n", 207},
        {"one node, zero divisor", "0 0 2\n1 0 0\n1 -0.25 1\n0.5 0.5\n0.25\n", 207},
        {"no first condition", "0 0 2\n0 0 1\n1 0 1\n0 1\n0.25\n", 207},
        {"first divisor zero", "0 0 2\n4 1 1\n1 0 1\n0 1\n0.25\n", 200},
        // V0 = V1 = 0: the last row's divisor is zero and so is -upper[n]
        // over it, although R[n] is not.
        {"last divisor zero", "0 0 2\n1 0 0\n0 0 1\n0 1\n0.25\n", 207},
        {"value beyond Real", "0 0 1E38\n1 0 0\n1 0 1\n0 10\n4\n", 205},
        {"malformed number", "0 0 2\n1 0 0\n1,5 0 1\n0 1\n0.25\n", 106},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("bvpsolve", c.input);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_NE(run.output.find("Runtime error " + std::to_string(c.code) + " at "),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(run.calls.empty());
    }
}

}  // namespace
