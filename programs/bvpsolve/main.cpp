// bvpsolve: reads a linear second-order boundary-value problem with constant
// coefficients, solves it by finite differences and shows the grid solution
// as a table and a chart.
#include <string>

#include "bvpsolve/bvp_solver.h"
#include "bvpsolve/dialogue.h"
#include "console/console.h"
#include "program/program.h"
#include "bvpsolve/solution_chart.h"
#include "bvpsolve/error_explanation.h"

namespace {

using bvpsolve::BvpProblem;
using bvpsolve::Real;

// The grid solution, then the chart; the dialogue has refused a step whose
// grid does not fit.
void SolveBvp(const BvpProblem& problem) {
    using bvpsolve::RunStep;
    bvpsolve::NoteStep(RunStep::counting, &problem);
    bvpsolve::BvpGrid grid;
    grid.n = bvpsolve::NodeCount(problem.a, problem.b, problem.h).n;
    bvpsolve::NoteStep(RunStep::solving, &problem, &grid);
    bvpsolve::SolveOnGrid(problem, grid);
    bvpsolve::NoteStep(RunStep::charting, &problem, &grid);
    bvpsolve::ShowSolution(problem.a, problem.b, problem.h, grid);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue =
        "  P, G, F - коэффициенты уравнения y''+P*y'+G*y=F;\n"
        "  Z0, Z1, A1 - условие Z0*y(a)+Z1*y'(a)=A1;\n"
        "  V0, V1, B1 - условие V0*y(b)+V1*y'(b)=B1;\n"
        "  a, b - интервал; h - шаг сетки (" + bvpsolve::NodeRange() + " узлов), укладывается в [a,b]\n"
        "  целое число раз: узлов столько, сколько ближайшее к (b-a)/h целое, и ещё один.\n";
    program::StartProgram(
        argc, argv,
        {"bvpsolve", "Решение краевой задачи для линейного уравнения второго порядка",
         205, dialogue, "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25", bvpsolve::ExplainRunError});
    console::ClearScreen();
    const bvpsolve::TypedProblem p = bvpsolve::AskProblem();
    // The coefficient functions: constant here, each returns its typed value
    // whatever x is.
    SolveBvp({[P = p.P](Real) { return P; }, [G = p.G](Real) { return G; }, [F = p.F](Real) { return F; },
              p.Z0, p.Z1, p.A1, p.V0, p.V1, p.B1, p.a, p.b, p.h});
    return program::FinishProgram();
}
