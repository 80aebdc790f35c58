// Whole runs of bvpsolve on piped input: the dialogue, the refusals and
// run-time errors, and the drawing calls of the table and chart on 640 x 480.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "chart_frame_calls.h"
#include "program_run.h"

namespace {

using raster::DrawCall;
using testing_support::LineCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::TextCall;

// y'' = 2 on [0, 1] with y(0) = 0, y(1) = 1 (the solution is x^2), h = 0.25.
const std::string kSquareInput = "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n";

// The frame of a chart on [0, 1] whose values run from 0 to 1.
std::vector<DrawCall> UnitFrame() {
    return testing_support::ChartFrameCalls(
        {"  0.00", "  0.10", "  0.20", "  0.30", "  0.40", "  0.50", "  0.60", "  0.70", "  0.80", "  0.90", "  1.00"},
        {"  0.00", "  0.20", "  0.40", "  0.60", "  0.80", "  1.00"}, "ВТОРОГО ПОРЯДКА");
}

TEST(BvpsolveRun, DrawsTheSquareSolutionCallByCall) {
    const ProgramRun run = RunProgram("bvpsolve", kSquareInput);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<DrawCall> expected = UnitFrame();
    const int px[] = {319, 394, 469, 544, 619};
    const int py[] = {389, 370, 314, 220, 89};
    for (int j = 0; j < 4; ++j) expected.push_back(LineCall(px[j], py[j], px[j + 1], py[j + 1], 2));
    expected.push_back(LineCall(64, 89, 214, 89, 9));
    expected.push_back(TextCall(79, 99, "   X       Y", 9));
    expected.push_back(LineCall(64, 119, 214, 119, 9));
    const char* rows[] = {"   0.00     0.0000", "   0.25     0.0625", "   0.50     0.2500", "   0.75     0.5625",
                          "   1.00     1.0000"};
    for (int j = 0; j < 5; ++j) {
        expected.push_back(TextCall(64, 129 + 25 * j, rows[j], 9));
        expected.push_back(LineCall(64, 144 + 25 * j, 214, 144 + 25 * j, 9));
    }
    for (const int x : {64, 139, 214}) expected.push_back(LineCall(x, 89, x, 244, 9));
    ASSERT_EQ(run.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.calls[i], expected[i]) << "call " << i;
}

TEST(BvpsolveRun, WritesTheDialogueAndReadsNumbersAnyWayTyped) {
    const ProgramRun byLines = RunProgram("bvpsolve", kSquareInput);
    const ProgramRun oneLine = RunProgram("bvpsolve", "0 0 2 1 0 0 1 0 1 0 1 0.25\n");
    const ProgramRun spread = RunProgram("bvpsolve", "0\n\n0\n2\n\n1\n0\n0\n1\n\n0\n1\n0\n\n1\n\n0.25\n");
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
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::text && call.x1 == 64) rows.push_back(call.text);
    return rows;
}

TEST(BvpsolveRun, DerivativeConditionAtA) {
    const ProgramRun run = RunProgram("bvpsolve", "0 0 2\n0 1 0\n1 0 1\n0 1\n0.25\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(TableRows(run),
              (std::vector<std::string>{"   0.00     0.2500", "   0.25     0.2500", "   0.50     0.3750",
                                        "   0.75     0.6250", "   1.00     1.0000"}));
}

// The green segments of the curve.
std::vector<DrawCall> Curve(const ProgramRun& run) {
    std::vector<DrawCall> curve;
    for (const DrawCall& call : run.calls)
        if (call.kind == DrawCall::Kind::line && call.colour == 2) curve.push_back(call);
    return curve;
}

TEST(BvpsolveRun, AStepOfATenthGivesElevenNodesAndTheExactStraightLine) {
    // y'' = 0, y(0) = 0, y(1) = 1: the stored 0.1 lies a little above 0.1, yet
    // the grid has 11 nodes 0.1 apart and y = x at every one.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 0\n1 0 0\n1 0 1\n0 1\n0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> expected;
    for (const char* x : {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00"})
        expected.push_back(std::string("   ") + x + "     " + x + "00");
    EXPECT_EQ(TableRows(run), expected);
    const std::vector<DrawCall> curve = Curve(run);
    ASSERT_EQ(curve.size(), 10u);
    EXPECT_EQ(curve.front().x1, 319);
    EXPECT_EQ(curve.back().x2, 619);
    EXPECT_EQ(curve.back().y2, 89);
}

struct TableCase {
    const char* interval;  // a, b and h of y'' = 2, y(a) = 0, y(b) = 1
    const char* lastRow;
    int n;
    int pitch;   // from one row to the next
    int ruling;  // from a row to its ruling
};

TEST(BvpsolveRun, TablesOfUpToTwentyRowsFitTheScreen) {
    const TableCase cases[] = {
        {"0 13\n1\n", "  13.00     1.0000", 14, 25, 15},
        {"0 14\n1\n", "  14.00     1.0000", 15, 17, 12},
        {"0 19\n1\n", "  19.00     1.0000", 20, 17, 12},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.interval);
        const ProgramRun run = RunProgram("bvpsolve", std::string("0 0 2\n1 0 0\n1 0 1\n") + c.interval);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::size_t count = 3 + 2 * static_cast<std::size_t>(c.n);
        ASSERT_GE(run.calls.size(), count);
        const std::vector<DrawCall> tail(run.calls.end() - static_cast<long>(count), run.calls.end());
        for (int j = 0; j < c.n; ++j) {
            const int ry = 129 + c.pitch * j;
            EXPECT_EQ(tail[2 * j].kind, DrawCall::Kind::text) << "row " << j;
            EXPECT_EQ(tail[2 * j].y1, ry) << "row " << j;
            EXPECT_EQ(tail[2 * j + 1], LineCall(64, ry + c.ruling, 214, ry + c.ruling, 9)) << "row " << j;
        }
        const int lastRuling = 129 + c.pitch * (c.n - 1) + c.ruling;
        EXPECT_LT(lastRuling, 480);
        const std::vector<DrawCall> columns(tail.end() - 3, tail.end());
        EXPECT_EQ(columns,
                  (std::vector<DrawCall>{LineCall(64, 89, 64, lastRuling, 9), LineCall(139, 89, 139, lastRuling, 9),
                                         LineCall(214, 89, 214, lastRuling, 9)}));
        EXPECT_EQ(tail[2 * (c.n - 1)].text, c.lastRow);
    }
}

TEST(BvpsolveRun, AValueThatFillsItsColumnIsSetApartByABlank) {
    // y'' = 0 from -98000 at -100 to -97000 at -99.75: X fills its 7 places, Y its 11.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 0\n1 0 -98000\n1 0 -97000\n-100 -99.75\n0.25\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(TableRows(run), (std::vector<std::string>{"-100.00 -98000.0000", " -99.75 -97000.0000"}));
}

TEST(BvpsolveRun, ValuesAboveTheRangeStartKeepTheLowerEdgeAtOneMillion) {
    // y'' = 0 from 2E6 to 3E6: yMin is never replaced.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 0\n1 0 2000000\n1 0 3000000\n0 1\n0.25\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[1], TextCall(264, 382, "1000000.00", 9));
}

TEST(BvpsolveRun, AFlatSolutionIsDrawnAcrossTheMiddleOfAWidenedRange) {
    const struct {
        const char* what;
        const char* input;
        std::array<std::string, 11> rowLabels;
    } cases[] = {
        {"y'' + 9.8696044 y = 0 with y(0) = y(1) = 0: 0 everywhere",
         "0 9.8696044 0\n1 0 0\n1 0 0\n0 1\n0.25\n",
         {" -0.50", " -0.40", " -0.30", " -0.20", " -0.10", "  0.00", "  0.10", "  0.20", "  0.30", "  0.40",
          "  0.50"}},
        {"y'' = 0 with y = 1 at both ends",
         "0 0 0\n1 0 1\n1 0 1\n0 1\n0.25\n",
         {"  0.50", "  0.60", "  0.70", "  0.80", "  0.90", "  1.00", "  1.10", "  1.20", "  1.30", "  1.40",
          "  1.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("bvpsolve", c.input);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.errors, "");
        std::vector<DrawCall> expected = testing_support::ChartFrameCalls(
            c.rowLabels, {"  0.00", "  0.20", "  0.40", "  0.60", "  0.80", "  1.00"}, "ВТОРОГО ПОРЯДКА");
        for (int j = 0; j < 4; ++j) expected.push_back(LineCall(319 + 75 * j, 239, 394 + 75 * j, 239, 2));
        ASSERT_GE(run.calls.size(), expected.size());
        EXPECT_EQ(std::vector<DrawCall>(run.calls.begin(), run.calls.begin() + static_cast<long>(expected.size())),
                  expected);
    }
}

TEST(BvpsolveRun, OneNodeAboveTheRangeStartStopsAtTheColumnsAsAlways) {
    // a = b: one node, Y = 2E6; yMin stays at 1E6, so the range is not empty
    // (nothing to widen) and the column step divides 0 by 0, explained as
    // it always was.
    const ProgramRun run = RunProgram("bvpsolve", "0 0 2\n1 0 0\n1 0 2000000\n0.5 0.5\n0.25\n");
    EXPECT_EQ(run.exitCode, 207);
    EXPECT_EQ(run.errors, "bvpsolve: точка графика лежит слишком далеко от экрана (2^31 пикселей и больше)\n");
}

TEST(BvpsolveRun, RefusesGridsOutsideOneToTwentyNodesAndStepsThatDoNotFit) {
    const std::string kCount = "Число узлов сетки должно быть от 1 до 20";
    const std::string kFit = "Шаг h должен укладываться в отрезок [a,b] целое число раз";
    const std::pair<const char*, std::string> cases[] = {
        {"0 1\n0.05\n", kCount},
        {"0 1\n0.04\n", kCount},
        {"1 0\n0.25\n", kCount},
        {"0 1E30\n1E-30\n", kCount},
        {"0 1\n0.3\n", kFit},
        {"0 3\n0.15\n", kCount},
        // A step longer than the interval: the quotient rounds to 0 while a != b.
        {"0 1\n1E30\n", kFit},
        {"0 1\n-1E30\n", kFit},
    };
    for (const auto& [interval, message] : cases) {
        SCOPED_TRACE(interval);
        const ProgramRun run = RunProgram("bvpsolve", std::string("0 0 2\n1 0 0\n1 0 1\n") + interval);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.ends_with("h=" + message + "\n")) << run.output;
        EXPECT_TRUE(run.calls.empty());
    }
}

struct FailureCase {
    const char* what;
    std::string input;
    int code;
    std::string explanation;  // the line on standard error, after "bvpsolve: "
};

TEST(BvpsolveRun, RunTimeErrorsEndTheRunBeforeAnythingIsDrawn) {
    const FailureCase cases[] = {
        {"zero step", "0 0 2\n1 0 0\n1 0 1\n0 1\n0\n", 200,
         "шаг h = 0: число узлов сетки (b-a)/h не определено (деление на ноль)"},
        {"zero step on an empty interval", "0 0 2\n1 0 0\n1 0 1\n1 1\n0\n", 207,
         "шаг h = 0 и a = b: число узлов сетки (b-a)/h = 0/0 не определено"},
        {"one node: all values equal", "0 0 2\n1 0 0\n1 0 1\n0.5 0.5\n0.25\n", 207,
         "сетка из одного узла (a = b): по одному значению масштаб графика не определён"},
        {"one node, zero divisor", "0 0 2\n1 0 0\n1 -0.25 1\n0.5 0.5\n0.25\n", 207,
         "сетка из одного узла, а V0*h+V1 = 0: значение в узле не определено"},
        {"no first condition", "0 0 2\n0 0 1\n1 0 1\n0 1\n0.25\n", 207,
         "Z0 = Z1 = 0: первое краевое условие пусто, прогонка делит на ноль"},
        {"no second condition", "0 0 2\n1 0 0\n0 0 1\n0 1\n0.25\n", 207,
         "V0 = V1 = 0: второе краевое условие пусто, прогонка делит на ноль"},
        {"first divisor zero", "0 0 2\n4 1 1\n1 0 1\n0 1\n0.25\n", 200,
         "прогонка встретила нулевой делитель (например, Z0*h = Z1): эта система не решается без перестановки "
         "строк; измените шаг h или краевые условия"},
        {"value beyond Real", "0 0 1E38\n1 0 0\n1 0 1\n0 10\n5\n", 205,
         "при составлении и решении разностных уравнений число вышло за допустимый диапазон (по модулю больше "
         "1.7E38): слишком велики коэффициенты, шаг h или отрезок [a,b]"},
        {"malformed number", "0 0 2\n1 0 0\n1,5 0 1\n0 1\n0.25\n", 106,
         "«1,5» - не число: дробная часть отделяется точкой, а не запятой, например 1.5, -0.25 или 3E-4; "
         "числа разделяются пробелами или концами строк"},
        {"typed number beyond Real", "0 0 2\n1 0 0\n1 0 1\n0 1\n-2E38\n", 205,
         "«-2E38» - число вне допустимого диапазона: по модулю не больше 1.7E38"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("bvpsolve", c.input);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_NE(run.output.find("Runtime error " + std::to_string(c.code) + " at "), std::string::npos) << run.output;
        EXPECT_EQ(run.errors, "bvpsolve: " + c.explanation + "\n");
        EXPECT_TRUE(run.calls.empty());
    }
}

}  // namespace
