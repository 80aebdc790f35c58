// ivpsolve: reads the interval, the step and the initial value of the
// problem y' = f(x, y), y(a) = y0 with a built-in f, integrates it by three
// methods side by side and shows the results as a table and a chart.
#include <string>

#include "base/run_error.h"
#include "charts/accuracy.h"
#include "console/console.h"
#include "console/shortest_decimal.h"
#include "ivpsolve/accuracy.h"
#include "ivpsolve/dialogue.h"
#include "ivpsolve/error_explanation.h"
#include "ivpsolve/ivp_solver.h"
#include "ivpsolve/right_hand_side.h"
#include "ivpsolve/solutions_chart.h"
#include "program/program.h"

namespace {

using ivpsolve::Real;

const std::string kStepLimit = std::to_string(ivpsolve::kMaxSteps);

// The integration, then the chart; the dialogue has refused a step that
// never reaches b or needs more steps than the arrays hold. A last node
// short of b is noted, and the run goes on. With exact, the methods' errors
// and orders are written before the chart, which shows the exact solution
// too.
void SolveIvp(Real a, Real b, Real h, Real y0, ivpsolve::SlopeFunction& f, bool exact) {
    using ivpsolve::RunStep;
    ivpsolve::IvpSolution solution;
    const ivpsolve::IvpStatus status =
        ivpsolve::IntegrateIvp(a, b, h, y0, f, solution, [&solution](ivpsolve::IvpStage stage) {
            ivpsolve::NoteStep(stage == ivpsolve::IvpStage::counting ? RunStep::counting : RunStep::integrating,
                               &solution);
        });
    if (status != ivpsolve::IvpStatus::solved) {
        const std::string refusal = ivpsolve::StepRefusalText(status);
        console::WriteLine(refusal);
        base::ExitProgram(console::kRefusalExitCode, refusal);
    }
    if (ivpsolve::LastNodeShortOfB(solution)) {
        program::WriteNotice("шаг h не укладывается в отрезок [a,b] целое число раз: последний узел x = " +
                             console::ShortestDecimal(ivpsolve::NodeAbscissae(solution)[solution.stepCount]));
    }
    ivpsolve::NoteStep(RunStep::charting, &solution);
    if (!exact) {
        ivpsolve::ShowSolutions(solution);
        return;
    }
    const ivpsolve::IvpAccuracy accuracy = ivpsolve::MeasureAccuracy(solution, f);
    charts::WriteAccuracyReport(ivpsolve::AccuracyReport(accuracy));
    ivpsolve::ShowSolutions(solution, &accuracy);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue = "  a, b - интервал; h - шаг (больше нуля, не более " + kStepLimit +
                                 " шагов; последний узел не дальше b);\n"
                                 "  y0 - начальное условие.\n";
    const program::RunOptions options =
        program::StartProgram(argc, argv,
                              {"ivpsolve",
                               "Решение задачи Коши y'=x*(y+2)-x^3, y(a)=y0 методами Эйлера,\n"
                               "модифицированным методом Эйлера и методом Рунге-Кутта",
                               205, dialogue, "0 1\n0.25\n0", ivpsolve::ExplainRunError, true});
    console::ClearScreen();
    const ivpsolve::TypedProblem p = ivpsolve::AskProblem();
    SolveIvp(p.a, p.b, p.h, p.y0, ivpsolve::RightHandSide, options.exact);
    return program::FinishProgram();
}
