// bvpsolve: reads a linear second-order boundary-value problem with constant
// coefficients, solves it by finite differences and shows the grid solution
// as a table and a chart.
#include <string>

#include "base/run_error.h"
#include "bvpsolve/accuracy.h"
#include "bvpsolve/bvp_solver.h"
#include "bvpsolve/dialogue.h"
#include "bvpsolve/error_explanation.h"
#include "bvpsolve/solution_chart.h"
#include "charts/accuracy.h"
#include "console/console.h"
#include "program/program.h"

namespace {

using bvpsolve::BvpProblem;
using bvpsolve::Real;

// The grid solution, then the chart; the dialogue has refused a step whose
// grid does not fit (more nodes than the solver holds, fewer than one, or a
// step that does not go into the interval a whole number of times). With
// exact, the error and the order are written before the chart, which shows
// the exact solution of the constant coefficients P, G, F too.
void SolveBvp(const BvpProblem& problem, Real P, Real G, Real F, bool exact) {
    using bvpsolve::RunStep;
    bvpsolve::BvpGrid grid;
    const bvpsolve::GridStatus status = bvpsolve::SolveGrid(problem, grid, [&problem, &grid](bvpsolve::BvpStage stage) {
        bvpsolve::NoteStep(stage == bvpsolve::BvpStage::counting ? RunStep::counting : RunStep::solving, &problem,
                           &grid);
    });
    if (status != bvpsolve::GridStatus::fits) {
        const std::string refusal = bvpsolve::GridRefusalText(status);
        console::WriteLine(refusal);
        base::ExitProgram(console::kRefusalExitCode, refusal);
    }
    bvpsolve::NoteStep(RunStep::charting, &problem, &grid);
    if (!exact) {
        bvpsolve::ShowSolution(problem.a, problem.b, problem.h, grid);
        return;
    }
    const bvpsolve::BvpAccuracy accuracy = bvpsolve::MeasureAccuracy(P, G, F, problem, grid);
    charts::WriteAccuracyReport(bvpsolve::AccuracyReport(accuracy));
    bvpsolve::ShowSolution(problem.a, problem.b, problem.h, grid, &accuracy);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue =
        "  P, G, F - коэффициенты уравнения y''+P*y'+G*y=F;\n"
        "  Z0, Z1, A1 - условие Z0*y(a)+Z1*y'(a)=A1;\n"
        "  V0, V1, B1 - условие V0*y(b)+V1*y'(b)=B1;\n"
        "  a, b - интервал; h - шаг сетки (" +
        bvpsolve::NodeRange() +
        " узлов), укладывается в [a,b]\n"
        "  целое число раз: узлов столько, сколько ближайшее к (b-a)/h целое, и ещё один.\n";
    const program::RunOptions options =
        program::StartProgram(argc, argv,
                              {"bvpsolve", "Решение краевой задачи для линейного уравнения второго порядка", 205,
                               dialogue, "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25", bvpsolve::ExplainRunError, true});
    console::ClearScreen();
    const bvpsolve::TypedProblem p = bvpsolve::AskProblem();
    // The coefficient functions: constant here, each returns its typed value
    // whatever x is.
    SolveBvp({[P = p.P](Real) { return P; }, [G = p.G](Real) { return G; }, [F = p.F](Real) { return F; }, p.Z0, p.Z1,
              p.A1, p.V0, p.V1, p.B1, p.a, p.b, p.h},
             p.P, p.G, p.F, options.exact);
    return program::FinishProgram();
}
