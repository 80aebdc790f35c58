// Microbenchmarks of the pieces of a run: the curve fits of a full table, the
// boundary-value sweep on the largest grid, the three integrators over the
// most steps, drawing one chart on the surface and encoding it as PNG and SVG,
// the start-up check of a --save file, and the shortest decimals of a table
// file's numbers, by the fast path and by the reader's search.
// The fault handlers are not installed: the inputs here never fault.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bvpsolve/bvp_solver.h"
#include "bvpsolve/exact_solution.h"
#include "charts/exact_curve.h"
#include "codecs/pdf_writer.h"
#include "codecs/png_writer.h"
#include "codecs/svg_writer.h"
#include "console/shortest_decimal.h"
#include "curvefit/fit_table.h"
#include "display/file_replacement.h"
#include "ivpsolve/exact_solution.h"
#include "ivpsolve/ivp_solver.h"
#include "ivpsolve/right_hand_side.h"
#include "numbers/elementary/elementary.h"
#include "numbers/format_fixed.h"
#include "numbers/real.h"
#include "raster/chart.h"
#include "raster/surface.h"

namespace {

using numbers::Real;

// A 50-point table near y = 3 x^1.5, every value positive.
struct FullTable {
    curvefit::Column X;
    curvefit::Column Y;
    FullTable() {
        for (int i = 1; i <= curvefit::kMaxPoints; ++i) {
            X[i] = numbers::Extended(i) / 4;
            Y[i] = 3 * numbers::Exp(numbers::Extended(3) / 2 * numbers::Ln(X[i])) + numbers::Extended(i % 3) / 100;
        }
    }
};

void FitsOfFullTable(benchmark::State& state) {
    const FullTable table;
    for (auto _ : state) {
        const curvefit::KindFits fits = curvefit::FitKinds(table.X, table.Y, curvefit::kMaxPoints);
        benchmark::DoNotOptimize(curvefit::ChooseKind(fits.S));
    }
}
BENCHMARK(FitsOfFullTable);

// y'' + 0.5 y' + 9 y = 0 on [0, 19] with h = 1: exactly MaxNodes nodes.
bvpsolve::BvpProblem LargestGridProblem() {
    bvpsolve::BvpProblem problem;
    problem.P = [](Real) { return Real(numbers::Extended(1) / 2); };
    problem.G = [](Real) { return Real(9); };
    problem.F = [](Real) { return Real(0); };
    problem.Z0 = 1, problem.Z1 = numbers::Extended(-1) / 5, problem.A1 = 1;
    problem.V0 = 2, problem.V1 = 1, problem.B1 = 0;
    problem.a = 0, problem.b = 19, problem.h = 1;
    return problem;
}

void SweepOfTwentyNodes(benchmark::State& state) {
    const bvpsolve::BvpProblem problem = LargestGridProblem();
    if (bvpsolve::NodeCount(problem.a, problem.b, problem.h).n != bvpsolve::kMaxNodes) {
        state.SkipWithError("the grid does not have MaxNodes nodes");
        return;
    }
    for (auto _ : state) {
        bvpsolve::BvpGrid grid;
        benchmark::DoNotOptimize(bvpsolve::SolveGrid(problem, grid));
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(SweepOfTwentyNodes);

// h = 0.125 from 0 to 6.25: MaxSteps steps, the last from x = 6.125 to b
// (a run to b takes no step past it), every x exact in Real.
constexpr int kSteps = ivpsolve::kMaxSteps;
const Real kStep = numbers::Extended(1) / 8;

template <Real (*Step)(ivpsolve::SlopeFunction&, Real, Real, Real)>
void IntegratorOverFiftySteps(benchmark::State& state) {
    for (auto _ : state) {
        Real x = 0;
        Real y = 0;
        for (int j = 0; j < kSteps; ++j) {
            y = Step(ivpsolve::RightHandSide, x, y, kStep);
            x = x + kStep;
        }
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(IntegratorOverFiftySteps<ivpsolve::EulerStep>)->Name("EulerOverFiftySteps");
BENCHMARK(IntegratorOverFiftySteps<ivpsolve::ModifiedEulerStep>)->Name("ModifiedEulerOverFiftySteps");
BENCHMARK(IntegratorOverFiftySteps<ivpsolve::RungeKuttaStep>)->Name("RungeKuttaOverFiftySteps");

void AllThreeIntegratorsInLockStep(benchmark::State& state) {
    ivpsolve::IvpSolution solution;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ivpsolve::IntegrateIvp(0, kSteps * kStep, kStep, 0, ivpsolve::RightHandSide, solution));
    }
    if (solution.stepCount != kSteps) state.SkipWithError("the run does not take MaxSteps steps");
}
BENCHMARK(AllThreeIntegratorsInLockStep);

// The exact solutions at the 301 pixel columns of the chart frame, as
// --exact samples them: ivpsolve's tenth-step example, and bvpsolve's
// oscillation example (complex roots: an exponential, a cosine and a sine a
// column).
void ExactIvpSolutionPerColumn(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            charts::SampleExactCurve(0, 1, [](Real x) { return ivpsolve::ExactSolution(0, 0, x); }));
    }
}
BENCHMARK(ExactIvpSolutionPerColumn);

void ExactBvpSolutionPerColumn(benchmark::State& state) {
    const bvpsolve::Coefficient none = [](Real) { return Real(); };
    const bvpsolve::BvpProblem problem{none, none, none, 1, -numbers::Extended(2) / 10, 1, 2,
                                       1,    0,    0,    3, numbers::Extended(3) / 16};
    const bvpsolve::ExactSolution exact(numbers::Extended(1) / 2, 9, 0, problem);
    for (auto _ : state) {
        benchmark::DoNotOptimize(charts::SampleExactCurve(0, 3, [&exact](Real x) { return exact.At(x); }));
    }
}
BENCHMARK(ExactBvpSolutionPerColumn);

// One chart of the usual size: a frame, 11 x 11 labelled grid lines, a
// 500-segment curve, 50 point discs and a caption, drawn on the surface and
// recorded as drawing calls.
raster::Chart DrawChart() {
    constexpr int left = 70, right = 570, top = 60, bottom = 410, lines = 11;
    raster::Chart chart;
    chart.SetColor(raster::white);
    chart.Line(left, top, right, top);
    chart.Line(right, top, right, bottom);
    chart.Line(right, bottom, left, bottom);
    chart.Line(left, bottom, left, top);
    chart.SetColor(raster::lightBlue);
    for (int k = 0; k < lines; ++k) {
        const int y = bottom - k * (bottom - top) / (lines - 1);
        const int x = left + k * (right - left) / (lines - 1);
        chart.Line(left, y, right, y);
        chart.OutTextXY(left - 56, y - 4, numbers::FormatFixed(numbers::Extended(k) / 4, 6, 2));
        chart.Line(x, bottom, x, top);
        chart.OutTextXY(x - 24, bottom + 8, numbers::FormatFixed(numbers::Extended(k) / 2, 6, 2));
    }
    chart.SetColor(raster::yellow);
    int previousY = (top + bottom) / 2;
    for (int x = left + 1; x <= right; ++x) {
        const Real v = numbers::Cos(numbers::Extended(x - left) / 40);
        const int y = numbers::PixelRound((top + bottom) / 2 - 150 * v);
        chart.Line(x - 1, previousY, x, y);
        previousY = y;
    }
    chart.SetColor(raster::white);
    chart.SetFillStyle(1, raster::red);
    for (int k = 0; k < 50; ++k) chart.PieSlice(left + 10 * k, bottom - 7 * k, 0, 359, 3);
    chart.OutTextXY(left, 20, "y = a*exp(b*x)   Сумма квадратов отклонений");
    return chart;
}

void DrawOneChart(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DrawChart());
}
BENCHMARK(DrawOneChart);

void EncodePngOfChart(benchmark::State& state) {
    const raster::Chart chart = DrawChart();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string png = codecs::EncodePng(chart.Picture());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodePngOfChart);

void EncodeSvgOfChart(benchmark::State& state) {
    const raster::Chart chart = DrawChart();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = codecs::EncodeSvg(chart.Calls());
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["calls"] = static_cast<double>(chart.Calls().size());
}
BENCHMARK(EncodeSvgOfChart);

void EncodePdfOfChart(benchmark::State& state) {
    const raster::Chart chart = DrawChart();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = codecs::EncodePdf(chart.Calls(), {"chart"});
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodePdfOfChart);

// The start-up check of a --save file, which every saving run makes before
// its first question: an existing file in the temporary folder (through a
// link, as a user's own link is followed), and a new one.
void CheckOfASaveFile(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "practicum-bench-check";
    std::filesystem::create_directories(folder);
    const std::filesystem::path chart = folder / "chart.png";
    std::ofstream(chart) << "old";
    const std::filesystem::path link = folder / "link.png";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(chart, link);
    const std::string paths[] = {chart.string(), link.string(), (folder / "new.png").string()};
    const std::string& path = paths[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(display::CheckReplaceable(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(CheckOfASaveFile)->Arg(0)->Arg(1)->Arg(2)->ArgName("existing_link_new");

// The 802 numbers of funcplot's table of cos over [0, 4] (401 rows of x and
// cos x), each made the shortest decimal that reads back, as the CSV and the
// workbook write them; per_number is the time of one.
std::vector<Real> FuncplotTableNumbers() {
    std::vector<Real> values;
    for (int i = 0; i <= 400; ++i) {
        const Real x = numbers::Extended(i) / 100;
        values.push_back(x);
        values.push_back(numbers::Cos(x));
    }
    return values;
}

template <std::string (*Shortest)(Real)>
void ShortestDecimalsOfATable(benchmark::State& state) {
    const std::vector<Real> values = FuncplotTableNumbers();
    for (auto _ : state) {
        for (const Real x : values) benchmark::DoNotOptimize(Shortest(x));
    }
    state.counters["per_number"] =
        benchmark::Counter(static_cast<double>(values.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShortestDecimalsOfATable<console::ShortestDecimal>)->Name("ShortestDecimalsOfATable");
BENCHMARK(ShortestDecimalsOfATable<console::ShortestDecimalByReader>)->Name("ShortestDecimalsOfATableByReader");

}  // namespace

BENCHMARK_MAIN();
