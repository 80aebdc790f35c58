// ivpsolve's questions.
#include "ivpsolve/dialogue.h"

#include "console/console.h"
#include "ivpsolve/error_explanation.h"

namespace ivpsolve {

std::string StepRefusal(Real a, Real b, Real h) {
    if (a <= b && h <= 0) return "Шаг h должен быть положительным";
    NoteStep(RunStep::counting);
    const int steps = StepCount(a, b, h);
    NoteStep(RunStep::reading);
    if (steps < 0) return "Число шагов не может превышать " + std::to_string(kMaxSteps);
    return "";
}

TypedProblem AskProblem() {
    TypedProblem p{};
    console::WriteLine("Введите интервал [a,b] ");
    p.a = console::ReadReal("a");
    p.b = console::ReadReal("b");
    console::WriteLine("Введите шаг разностной сетки h ");
    p.h = console::ReadReal("h", [&p](Real h) { return StepRefusal(p.a, p.b, h); });
    console::WriteLine("Введите начальное условие y0 ");
    p.y0 = console::ReadReal("y0");
    return p;
}

}  // namespace ivpsolve
