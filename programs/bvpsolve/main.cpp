// bvpsolve: reads a linear second-order boundary-value problem with constant
// coefficients, solves it by finite differences and shows the grid solution
// as a table and a chart.
#include <string>

#include "bvpsolve/bvp_solver.h"
#include "console/console.h"
#include "program/program.h"
#include "bvpsolve/solution_chart.h"
#include "bvpsolve/error_explanation.h"

namespace {

using bvpsolve::BvpProblem;
using bvpsolve::Real;

const std::string kNodeRange = "от 1 до " + std::to_string(bvpsolve::kMaxNodes);

// The grid solution, then the chart; a grid of more nodes than the solver
// holds, or of fewer than one, or a step that does not fit the interval a
// whole number of times, is refused before anything is stored.
void SolveBvp(const BvpProblem& problem) {
    using bvpsolve::RunStep;
    bvpsolve::NoteStep(RunStep::counting, &problem);
    const bvpsolve::GridCount count = bvpsolve::NodeCount(problem.a, problem.b, problem.h);
    switch (count.status) {
        case bvpsolve::GridStatus::fits:
            break;
        case bvpsolve::GridStatus::outOfRange:
            console::RefuseValue("Число узлов сетки должно быть " + kNodeRange);
        case bvpsolve::GridStatus::stepDoesNotFit:
            console::RefuseValue("Шаг h должен укладываться в отрезок [a,b] целое число раз");
    }
    bvpsolve::BvpGrid grid;
    grid.n = count.n;
    bvpsolve::NoteStep(RunStep::solving, &problem, &grid);
    bvpsolve::SolveOnGrid(problem, grid);
    bvpsolve::NoteStep(RunStep::charting, &problem, &grid);
    bvpsolve::ShowSolution(problem.a, problem.b, problem.h, grid);
}

// A prompt in two pieces, answered on the next line.
void WriteSplitPrompt(std::string_view text, std::string_view names) {
    console::WriteText(text);
    console::WriteText(names);
    console::WriteLine("");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue =
        "  P, G, F - коэффициенты уравнения y''+P*y'+G*y=F;\n"
        "  Z0, Z1, A1 - условие Z0*y(a)+Z1*y'(a)=A1;\n"
        "  V0, V1, B1 - условие V0*y(b)+V1*y'(b)=B1;\n"
        "  a, b - интервал; h - шаг сетки (" + kNodeRange + " узлов), укладывается в [a,b]\n"
        "  целое число раз: узлов столько, сколько ближайшее к (b-a)/h целое, и ещё один.\n";
    program::StartProgram(
        argc, argv,
        {"bvpsolve", "Решение краевой задачи для линейного уравнения второго порядка",
         205, dialogue, "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25", bvpsolve::ExplainRunError});
    console::ClearScreen();
    console::WriteLine("Введите коэффициенты уравнения: P,G,F");
    const Real P = console::ReadReal();
    const Real G = console::ReadReal();
    const Real F = console::ReadReal();
    WriteSplitPrompt("Введите коэффициенты 1-го краевого условия:", " Z0,Z1,A1");
    const Real Z0 = console::ReadReal();
    const Real Z1 = console::ReadReal();
    const Real A1 = console::ReadReal();
    WriteSplitPrompt("Введите коэффициенты 2-го краевого условия:", " V0,V1,B1");
    const Real V0 = console::ReadReal();
    const Real V1 = console::ReadReal();
    const Real B1 = console::ReadReal();
    console::WriteLine("Введите интервал [a,b]");
    const Real a = console::ReadReal();
    const Real b = console::ReadReal();
    console::WriteText("Введите шаг разностной сетки: h=");
    const Real h = console::ReadReal();

    // The coefficient functions: constant here, each returns its typed value
    // whatever x is.
    SolveBvp({[P](Real) { return P; }, [G](Real) { return G; }, [F](Real) { return F; },
              Z0, Z1, A1, V0, V1, B1, a, b, h});
    return program::FinishProgram();
}
