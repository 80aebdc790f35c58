// ivpsolve: reads the interval, the step and the initial value of the
// problem y' = f(x, y), y(a) = y0 with a built-in f, integrates it by three
// methods side by side and shows the results as a table and a chart.
#include <string>

#include "console/console.h"
#include "ivpsolve/ivp_solver.h"
#include "program/program.h"
#include "ivpsolve/right_hand_side.h"
#include "ivpsolve/solutions_chart.h"
#include "ivpsolve/error_explanation.h"

namespace {

using ivpsolve::Real;

const std::string kStepLimit = std::to_string(ivpsolve::kMaxSteps);

// The integration, then the chart; a step that never reaches b, or a grid of
// more steps than the arrays hold, is refused before the chart opens.
void SolveIvp(Real a, Real b, Real h, Real y0, ivpsolve::SlopeFunction& f) {
    using ivpsolve::RunStep;
    ivpsolve::IvpSolution solution;
    ivpsolve::StartSolution(a, b, h, y0, solution);
    if (a <= b && h <= 0) {
        console::RefuseValue("Шаг h должен быть положительным");
    }
    ivpsolve::NoteStep(RunStep::counting, &solution);
    const int steps = ivpsolve::StepCount(a, b, h);
    if (steps < 0) {
        console::RefuseValue("Число шагов не может превышать " + kStepLimit);
    }
    ivpsolve::NoteStep(RunStep::integrating, &solution);
    ivpsolve::IntegrateSteps(steps, f, solution);
    ivpsolve::NoteStep(RunStep::charting, &solution);
    ivpsolve::ShowSolutions(solution);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue = "  a, b - интервал; h - шаг (больше нуля, не более " +
                                 kStepLimit + " шагов; последний узел не дальше b);\n"
                                 "  y0 - начальное условие.\n";
    program::StartProgram(argc, argv,
                         {"ivpsolve",
                          "Решение задачи Коши y'=x*(y+2)-x^3, y(a)=y0 методами Эйлера,\n"
                          "модифицированным методом Эйлера и методом Рунге-Кутта",
                          205, dialogue, "0 1\n0.25\n0", ivpsolve::ExplainRunError});
    console::ClearScreen();
    console::WriteLine("Введите интервал [a,b] ");
    const Real a = console::ReadReal();
    const Real b = console::ReadReal();
    console::WriteLine("Введите шаг разностной сетки h ");
    const Real h = console::ReadReal();
    console::WriteLine("Введите начальное условие y0 ");
    const Real y0 = console::ReadReal();
    SolveIvp(a, b, h, y0, ivpsolve::RightHandSide);
    return program::FinishProgram();
}
