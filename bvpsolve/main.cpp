// bvpsolve: reads a linear second-order boundary-value problem with constant
// coefficients, solves it by finite differences and shows the grid solution
// as a table and a chart.
#include <optional>

#include "bvp_solver.h"
#include "console.h"
#include "program.h"
#include "run_error.h"
#include "solution_chart.h"

namespace {

using bvpsolve::Coefficient;
using bvpsolve::Real;

// The grid solution, then the chart; a grid of more nodes than the solver
// holds, or of fewer than one, is refused before anything is stored.
void SolveBvp(const Coefficient& P, const Coefficient& G, const Coefficient& F, Real Z0,
              Real Z1, Real A1, Real V0, Real V1, Real B1, Real a, Real b, Real h) {
    const bvpsolve::BvpProblem problem{P, G, F, Z0, Z1, A1, V0, V1, B1, a, b, h};
    const std::optional<bvpsolve::BvpGrid> grid = bvpsolve::SolveGrid(problem);
    if (!grid) {
        screen::WriteLine("Число узлов сетки должно быть от 1 до 20");
        screen::ExitProgram(2);
    }
    bvpsolve::ShowSolution(a, b, h, *grid);
}

// A prompt in two pieces, answered on the next line.
void WriteSplitPrompt(std::string_view text, std::string_view names) {
    screen::WriteText(text);
    screen::WriteText(names);
    screen::WriteLine("");
}

}  // namespace

int main(int argc, char** argv) {
    screen::StartProgram(
        argc, argv,
        {"bvpsolve", "Решение краевой задачи для линейного уравнения второго порядка",
         205,
         "  P, G, F - коэффициенты уравнения y''+P*y'+G*y=F;\n"
         "  Z0, Z1, A1 - условие Z0*y(a)+Z1*y'(a)=A1;\n"
         "  V0, V1, B1 - условие V0*y(b)+V1*y'(b)=B1;\n"
         "  a, b - интервал; h - шаг сетки (от 1 до 20 узлов).\n",
         "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25"});
    screen::ClearScreen();
    screen::WriteLine("Введите коэффициенты уравнения: P,G,F");
    const Real P = screen::ReadReal();
    const Real G = screen::ReadReal();
    const Real F = screen::ReadReal();
    WriteSplitPrompt("Введите коэффициенты 1-го краевого условия:", " Z0,Z1,A1");
    const Real Z0 = screen::ReadReal();
    const Real Z1 = screen::ReadReal();
    const Real A1 = screen::ReadReal();
    WriteSplitPrompt("Введите коэффициенты 2-го краевого условия:", " V0,V1,B1");
    const Real V0 = screen::ReadReal();
    const Real V1 = screen::ReadReal();
    const Real B1 = screen::ReadReal();
    screen::WriteLine("Введите интервал [a,b]");
    const Real a = screen::ReadReal();
    const Real b = screen::ReadReal();
    screen::WriteText("Введите шаг разностной сетки: h=");
    const Real h = screen::ReadReal();

    // The coefficient functions: constant here, each returns its typed value
    // whatever x is.
    const Coefficient CoefficientP = [P](Real) { return P; };
    const Coefficient CoefficientG = [G](Real) { return G; };
    const Coefficient CoefficientF = [F](Real) { return F; };
    SolveBvp(CoefficientP, CoefficientG, CoefficientF, Z0, Z1, A1, V0, V1, B1, a, b, h);
    return screen::FinishProgram();
}
