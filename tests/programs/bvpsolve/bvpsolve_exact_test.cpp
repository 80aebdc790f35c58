// Whole runs of bvpsolve --exact on piped input: the error and order before the
// chart for each form of the roots, the exact curve and legend, the CSV read
// back against the closed form, every --save format, the special cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bvpsolve/bvp_solver.h"
#include "bvpsolve/exact_solution.h"
#include "png_decoder.h"
#include "program_run.h"
#include "table_file.h"
#include "test_files.h"

namespace {

using bvpsolve::Real;
using raster::DrawCall;
using testing_support::LineCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::TextCall;

constexpr int kExactColour = 13;
const std::string kHeading = "Наибольшая погрешность в узлах сетки и порядок (по расчёту с шагом h/2):\n";

std::vector<DrawCall> CallsInColour(const ProgramRun& run, int colour) {
    std::vector<DrawCall> calls;
    std::copy_if(run.calls.begin(), run.calls.end(), std::back_inserter(calls),
                 [colour](const DrawCall& c) { return c.colour == colour; });
    return calls;
}

// What the run writes after the dialogue's last prompt.
std::string AfterDialogue(const ProgramRun& run) {
    const std::string last = "Введите шаг разностной сетки: h=";
    const std::size_t at = run.output.rfind(last);
    return at == std::string::npos ? run.output : run.output.substr(at + last.size());
}

std::string Example(const std::string& name) {
    for (const auto& example : testing_support::ProgramExamples("bvpsolve")) {
        if (example.name == name) return example.input;
    }
    ADD_FAILURE() << "no example " << name;
    return "";
}

TEST(BvpsolveExact, EachFormOfTheRootsAndTheWorkedExamplesGiveTheErrorAndTheOrder) {
    const struct {
        const char* what;
        std::string input;
        const char* line;  // after "Разностное решение: "
    } cases[] = {
        // One-sided differences with a slope in a condition: order 1.
        {"bvpsolve-square-slope", Example("bvpsolve-square-slope"), "погрешность 2.50E-01, порядок ≈ 1.00"},
        // Values only: order 2.
        {"values only", "0 1 1\n1 0 0\n1 0 0\n0 1\n0.1\n", "погрешность 1.30E-04, порядок ≈ 2.00"},
        // Central differences are exact for x^2.
        {"bvpsolve-square", Example("bvpsolve-square"),
         "погрешность 0.00E+00, порядок не определяется: погрешность на уровне округления"},
        {"real roots 2 and -2", "0 -4 1\n1 0 0\n1 0 1\n0 1\n0.1\n", "погрешность 6.37E-04, порядок ≈ 2.00"},
        {"a double root -1", "2 1 3\n1 0 0\n0 1 1\n0 2\n0.2\n", "погрешность 1.11E-01, порядок ≈ 1.01"},
        {"complex roots: bvpsolve-oscillation", Example("bvpsolve-oscillation"),
         "погрешность 8.20E-02, порядок ≈ 0.52"},
        {"G = 0, P != 0", "4 0 2\n1 0 0\n1 0 1\n0 1\n0.1\n", "погрешность 2.21E-03, порядок ≈ 2.01"},
        {"a leftward grid", "0 0 2\n1 0 1\n1 0 0\n1 0\n-0.25\n",
         "погрешность 5.68E-14, порядок не определяется: погрешность на уровне округления"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("bvpsolve", c.input, {"--exact"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(AfterDialogue(run), kHeading + "Разностное решение: " + c.line + "\n");
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(CallsInColour(run, kExactColour).size(), 300u + 2u);
    }
}

TEST(BvpsolveExact, TheChartDrawsTheExactCurveFirstAndALegendOfTheTwo) {
    const ProgramRun run = RunProgram("bvpsolve", Example("bvpsolve-square-slope"), {"--exact"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<DrawCall> exact = CallsInColour(run, kExactColour);
    ASSERT_EQ(exact.size(), 302u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(exact[i].x1, 319 + i) << i;
    // y = x^2 on [0, 1] within the range of the grid solution (0.25 .. 1):
    // it starts at the bottom, ends at the top.
    EXPECT_EQ(exact.front().y1, 389);
    EXPECT_EQ(exact[299].y2, 89);
    EXPECT_EQ(exact[300], LineCall(269, 451, 374, 451, kExactColour));
    EXPECT_EQ(exact[301], TextCall(379, 451, "  Точное решение", kExactColour));
    const std::vector<DrawCall> green = CallsInColour(run, 2);
    ASSERT_EQ(green.size(), 4u + 2u);  // the grid solution's four segments, its legend
    EXPECT_EQ(green[4], LineCall(269, 433, 374, 433, 2));
    EXPECT_EQ(green[5], TextCall(379, 433, "  Разностное решение", 2));
    EXPECT_LT(std::find(run.calls.begin(), run.calls.end(), exact.front()),
              std::find(run.calls.begin(), run.calls.end(), green.front()));
}

// The constant coefficients and the conditions of an input, as the dialogue
// reads them.
struct Typed {
    Real P, G, F;
    bvpsolve::BvpProblem problem;
};

Typed Read(const std::string& input) {
    testing_support::InputNumbers numbers(input);
    Typed t;
    t.P = numbers.Real();
    t.G = numbers.Real();
    t.F = numbers.Real();
    auto& p = t.problem;
    p.P = [P = t.P](Real) { return P; };
    p.G = [G = t.G](Real) { return G; };
    p.F = [F = t.F](Real) { return F; };
    p.Z0 = numbers.Real(), p.Z1 = numbers.Real(), p.A1 = numbers.Real();
    p.V0 = numbers.Real(), p.V1 = numbers.Real(), p.B1 = numbers.Real();
    p.a = numbers.Real(), p.b = numbers.Real(), p.h = numbers.Real();
    return t;
}

bool FieldIs(const std::string& field, const std::optional<Real>& value) {
    return value ? testing_support::ReadsAs(field, *value) : field.empty();
}

TEST(BvpsolveExact, TheCsvAddsTheExactValueAndTheErrorEmptyWhereThereIsNone) {
    const struct {
        std::string input;
        int empty;  // rows without an exact value
    } cases[] = {
        {Example("bvpsolve-oscillation"), 0},
        {"0 -4 1\n1 0 0\n1 0 1\n0 1\n0.1\n", 0},
        // Near resonance with values of 1E30 at the ends: beyond the Real
        // range between them.
        {"0 9.8696044 0\n1 0 1E30\n1 0 1E30\n0 1\n0.1\n", 9},
        // No unique exact solution: every cell empty, the header as always.
        {"1 0 1\n0 1 0\n0 1 1\n0 1\n0.1\n", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Typed t = Read(c.input);
        bvpsolve::BvpGrid grid;
        ASSERT_EQ(bvpsolve::SolveGrid(t.problem, grid), bvpsolve::GridStatus::fits);
        const bvpsolve::ExactSolution exact(t.P, t.G, t.F, t.problem);
        const auto saved = testing_support::SaveTable("bvpsolve", c.input, {"--exact"});
        ASSERT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), grid.n + 1u);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "y", "exact", "error"}));
        int empty = 0;
        for (int j = 1; j <= grid.n; ++j) {
            const std::vector<std::string>& r = records[j];
            ASSERT_EQ(r.size(), 4u);
            EXPECT_TRUE(testing_support::ReadsAs(r[1], grid.Y[j])) << j;
            const std::optional<Real> value = exact.At(grid.X[j]);
            EXPECT_TRUE(FieldIs(r[2], value)) << j << " " << r[2];
            EXPECT_TRUE(FieldIs(r[3], value ? std::optional<Real>(grid.Y[j] - *value) : std::nullopt)) << j;
            if (!value) ++empty;
        }
        EXPECT_EQ(empty, c.empty);
    }
}

TEST(BvpsolveExact, SpecialCasesSayWhatTheyAreAndTheRunGoesOn) {
    const struct {
        const char* what;
        const char* input;
        std::string lines;
        std::size_t exactCalls;
    } cases[] = {
        // y'' + y' = 1 with y'(0) = 0 and y'(1) = 1 has no solution; the
        // difference equations happen to be solved.
        {"no unique exact solution", "1 0 1\n0 1 0\n0 1 1\n0 1\n0.1\n",
         "Точное решение не показывается: краевые условия не определяют его однозначно (у задачи нет "
         "единственного решения)\n",
         0},
        {"values beyond the Real range", "0 9.8696044 0\n1 0 1E30\n1 0 1E30\n0 1\n0.1\n",
         kHeading +
             "Разностное решение: погрешность 1.15E+18, порядок не определяется: погрешность на уровне округления\n"
             "точное решение в части точек вне допустимого диапазона (по модулю больше 1.7E38): эти точки "
             "пропущены\n",
         4},  // a segment at either end and the legend
        // The constants near resonance are about 1E9.
        {"near resonance", "0 9.8696044 1\n1 0 0\n1 0 0\n0 1\n0.1\n",
         kHeading + "Разностное решение: погрешность 1.16E+09, порядок ≈ -0.00\n", 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("bvpsolve", c.input, {"--exact"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(AfterDialogue(run), c.lines);
        EXPECT_EQ(CallsInColour(run, kExactColour).size(), c.exactCalls);
    }
}

TEST(BvpsolveExact, WithoutAnExactSolutionTheChartIsAsWithoutTheOption) {
    const std::string input = "1 0 1\n0 1 0\n0 1 1\n0 1\n0.1\n";
    EXPECT_EQ(RunProgram("bvpsolve", input, {"--exact"}).calls, RunProgram("bvpsolve", input).calls);
}

TEST(BvpsolveExact, SavesEveryFormatInOneRun) {
    const testing_support::TemporaryFolder folder;
    const std::string png = (folder.path() / "lab.png").string();
    const std::string svg = (folder.path() / "lab.svg").string();
    const std::string csv = (folder.path() / "lab.csv").string();
    const ProgramRun run = testing_support::RunProgramWithArgs(
        "bvpsolve", Example("bvpsolve-oscillation"), {"--exact", "--save", png, "--save", svg, "--save", csv});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto picture = testing_support::DecodePng(testing_support::ReadFile(png));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels[451 * 640 + 300], kExactColour);  // the exact curve's legend line
    EXPECT_NE(testing_support::ReadFile(svg).find("#FF55FF"), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(csv).rfind("x,y,exact,error\n", 0), 0u);
}

TEST(BvpsolveExact, HelpOffersTheOption) {
    const ProgramRun run = testing_support::RunProgramWithArgs("bvpsolve", "", {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind("Использование: bvpsolve [--save ФАЙЛ]... [--exact] [--replay ФАЙЛ]\n", 0), 0u)
        << run.output;
}

}  // namespace
