// ivpsolve's questions.
#include "ivpsolve/dialogue.h"

#include "console/console.h"
#include "ivpsolve/error_explanation.h"

namespace ivpsolve {

std::string StepRefusalText(IvpStatus status) {
    switch (status) {
        case IvpStatus::solved: break;
        case IvpStatus::stepNotPositive: return "Шаг h должен быть положительным";
        case IvpStatus::tooManySteps: return "Число шагов не может превышать " + std::to_string(kMaxSteps);
    }
    return "";
}

std::string StepRefusal(Real a, Real b, Real h) {
    int steps = 0;
    const IvpStatus status = CheckStep(a, b, h, steps, [](IvpStage) { NoteStep(RunStep::counting); });
    NoteStep(RunStep::reading);
    return StepRefusalText(status);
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
