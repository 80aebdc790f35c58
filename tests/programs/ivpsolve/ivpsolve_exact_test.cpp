// Whole runs of ivpsolve --exact on piped input: the errors and orders before
// the chart, the exact curve and fourth legend row, the CSV read back against
// the closed form, every --save format, the special cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ivpsolve/exact_solution.h"
#include "ivpsolve/ivp_solver.h"
#include "ivpsolve/right_hand_side.h"
#include "png_decoder.h"
#include "program_run.h"
#include "table_file.h"
#include "test_files.h"

namespace {

using ivpsolve::Real;
using raster::DrawCall;
using testing_support::LineCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::TextCall;

constexpr int kExactColour = 13;
const std::string kDialogue =
    "Введите интервал [a,b] \nВведите шаг разностной сетки h \nВведите начальное условие y0 \n";
const std::string kHeading = "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):\n";

std::vector<DrawCall> CallsInColour(const ProgramRun& run, int colour) {
    std::vector<DrawCall> calls;
    std::copy_if(run.calls.begin(), run.calls.end(), std::back_inserter(calls),
                 [colour](const DrawCall& c) { return c.colour == colour; });
    return calls;
}

TEST(IvpsolveExact, TheWorkedExampleGivesTheErrorsAndOrdersBeforeTheChart) {
    const ProgramRun run = RunProgram("ivpsolve", "0 1\n0.1\n1\n", {"--exact"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, kDialogue + kHeading +
                              "Метод Эйлера: погрешность 2.35E-01, порядок ≈ 0.95\n"
                              "Модифицированный метод Эйлера: погрешность 4.33E-03, порядок ≈ 2.07\n"
                              "Метод Рунге-Кутта: погрешность 4.67E-07, порядок ≈ 3.90\n");
    EXPECT_EQ(run.errors, "");
}

TEST(IvpsolveExact, TheExactCurveJoinsEveryColumnUnderTheMethodsWithAFourthLegendRow) {
    const ProgramRun run = RunProgram("ivpsolve", "0 1\n0.1\n1\n", {"--exact"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<DrawCall> exact = CallsInColour(run, kExactColour);
    ASSERT_EQ(exact.size(), 300u + 2u);  // a segment per column, the legend line and caption
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(exact[i].x1, 319 + i) << i;
        EXPECT_EQ(exact[i].x2, 320 + i) << i;
        if (i > 0) {
            EXPECT_EQ(exact[i].y1, exact[i - 1].y2) << i;
        }
    }
    // y(0) = 1 is the lowest value and y(1) = 1 + e^(1/2) the highest.
    EXPECT_EQ(exact.front().y1, 389);
    EXPECT_EQ(exact[299].y2, 89);
    EXPECT_EQ(exact[300], LineCall(269, 469, 374, 469, kExactColour));
    EXPECT_EQ(exact[301], TextCall(379, 469, "  Точное решение", kExactColour));
    // Drawn first: the methods' curves lie over it.
    const auto firstExact = std::find(run.calls.begin(), run.calls.end(), exact.front());
    const auto firstEuler =
        std::find_if(run.calls.begin(), run.calls.end(), [](const DrawCall& c) { return c.colour == 2; });
    EXPECT_LT(firstExact, firstEuler);
    // The methods' legend rows 18 pixels apart from bottom + 26.
    const std::pair<int, const char*> rows[] = {
        {415, "  Метод Эйлера"}, {433, "  Модифицированный метод Эйлера"}, {451, "  Метод Рунге-Кутта"}};
    const int colours[] = {2, 14, 4};
    for (int m = 0; m < 3; ++m) {
        const std::vector<DrawCall> calls = CallsInColour(run, colours[m]);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], LineCall(269, rows[m].first, 374, rows[m].first, colours[m]));
        EXPECT_EQ(calls.back(), TextCall(379, rows[m].first, rows[m].second, colours[m]));
    }
}

// The run's values computed here from the same input.
struct Computed {
    Real a, y0;
    ivpsolve::IvpSolution solution;
};

Computed Compute(const std::string& input) {
    testing_support::InputNumbers numbers(input);
    Computed c;
    c.a = numbers.Real();
    const Real b = numbers.Real();
    const Real h = numbers.Real();
    c.y0 = numbers.Real();
    EXPECT_EQ(ivpsolve::IntegrateIvp(c.a, b, h, c.y0, ivpsolve::RightHandSide, c.solution),
              ivpsolve::IvpStatus::solved);
    return c;
}

// The field of a value or of none.
bool FieldIs(const std::string& field, const std::optional<ivpsolve::Real>& value) {
    return value ? testing_support::ReadsAs(field, *value) : field.empty();
}

TEST(IvpsolveExact, TheCsvAddsTheExactValueAndEachMethodsErrorEmptyWhereThereIsNone) {
    const char* inputs[] = {"0 1\n0.1\n1\n", "-1 1.5\n0.125\n-0.3\n",
                            // y beyond the Real range at the last nodes: x = 13.3 and on.
                            "0 13.3\n0.35\n1\n"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const Computed c = Compute(input);
        const auto saved = testing_support::SaveTable("ivpsolve", input, {"--exact"});
        ASSERT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), c.solution.stepCount + 2u);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "euler", "modified_euler", "runge_kutta", "exact",
                                                        "euler_error", "modified_euler_error", "runge_kutta_error"}));
        const ivpsolve::NodeValues x = ivpsolve::NodeAbscissae(c.solution);
        const ivpsolve::NodeValues* methods[] = {&c.solution.euler, &c.solution.modifiedEuler, &c.solution.rungeKutta};
        int empty = 0;
        for (int j = 0; j <= c.solution.stepCount; ++j) {
            const std::vector<std::string>& r = records[j + 1];
            ASSERT_EQ(r.size(), 8u);
            const std::optional<Real> exact = ivpsolve::ExactSolution(c.a, c.y0, x[j]);
            EXPECT_TRUE(FieldIs(r[4], exact)) << j << " " << r[4];
            for (int m = 0; m < 3; ++m) {
                const std::optional<Real> error = exact ? std::optional<Real>((*methods[m])[j] - *exact) : std::nullopt;
                EXPECT_TRUE(FieldIs(r[5 + m], error)) << j << " " << r[5 + m];
            }
            if (!exact) ++empty;
        }
        EXPECT_EQ(empty, std::string(input).starts_with("0 13.3") ? 1 : 0);
    }
}

TEST(IvpsolveExact, SavesEveryFormatInOneRun) {
    const testing_support::TemporaryFolder folder;
    const std::string png = (folder.path() / "lab.png").string();
    const std::string svg = (folder.path() / "lab.svg").string();
    const std::string csv = (folder.path() / "lab.csv").string();
    const ProgramRun run = testing_support::RunProgramWithArgs(
        "ivpsolve", "0 1\n0.1\n1\n", {"--save", png, "--exact", "--save", svg, "--save", csv});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto picture = testing_support::DecodePng(testing_support::ReadFile(png));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels[469 * 640 + 300], kExactColour);  // the exact curve's legend line
    EXPECT_NE(testing_support::ReadFile(svg).find("#FF55FF"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(csv).rfind(
                  "x,euler,modified_euler,runge_kutta,exact,euler_error,modified_euler_error,runge_kutta_error\n", 0),
              0u);
}

TEST(IvpsolveExact, SpecialCasesSayWhatTheyAreAndTheRunGoesOn) {
    const std::string kBeyond =
        "точное решение в части точек вне допустимого диапазона (по модулю больше 1.7E38): эти точки пропущены\n";
    const struct {
        const char* what;
        const char* input;
        std::string lines;  // after the heading
        int exactSegments;
    } cases[] = {
        {"values beyond the Real range near b", "0 13.3\n0.35\n1\n",
         "Метод Эйлера: погрешность 2.61E+36, порядок не определяется: расчёт с шагом h/2 не удался\n"
         "Модифицированный метод Эйлера: погрешность 2.61E+36, порядок не определяется: расчёт с шагом h/2 не "
         "удался\n"
         "Метод Рунге-Кутта: погрешность 2.60E+36, порядок не определяется: расчёт с шагом h/2 не удался\n" +
             kBeyond,
         299},  // the last column is beyond
        // 50 steps of 0.25 fit, 101 of 0.125 do not.
        {"a half-step run of more than 100 steps", "0 12.65\n0.25\n0\n",
         "Метод Эйлера: погрешность 1.32E+18, порядок не определяется: расчёт с шагом h/2 не удался\n"
         "Модифицированный метод Эйлера: погрешность 4.81E+25, порядок не определяется: расчёт с шагом h/2 не "
         "удался\n"
         "Метод Рунге-Кутта: погрешность 3.88E+28, порядок не определяется: расчёт с шагом h/2 не удался\n",
         300},
        // One node, y0 itself: no error; the exact curve gives the chart its
        // scale, which y0 alone would not.
        {"no step", "0 1\n1.5\n0\n",
         "Метод Эйлера: погрешность 0.00E+00, порядок не определяется: погрешность на уровне округления\n"
         "Модифицированный метод Эйлера: погрешность 0.00E+00, порядок не определяется: погрешность на уровне "
         "округления\n"
         "Метод Рунге-Кутта: погрешность 0.00E+00, порядок не определяется: погрешность на уровне округления\n",
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("ivpsolve", c.input, {"--exact"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, kDialogue + kHeading + c.lines);
        EXPECT_EQ(CallsInColour(run, kExactColour).size(), static_cast<std::size_t>(c.exactSegments) + 2u);
    }
}

TEST(IvpsolveExact, HelpOffersTheOption) {
    const ProgramRun run = testing_support::RunProgramWithArgs("ivpsolve", "", {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind("Использование: ivpsolve [--save ФАЙЛ]... [--exact] [--replay ФАЙЛ]\n", 0), 0u)
        << run.output;
    EXPECT_NE(run.output.find("  --exact      "), std::string::npos);
}

}  // namespace
