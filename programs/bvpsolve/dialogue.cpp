// bvpsolve's questions.
#include "bvpsolve/dialogue.h"

#include <string_view>

#include "bvpsolve/error_explanation.h"
#include "console/console.h"

namespace bvpsolve {
namespace {

// A prompt in two pieces, answered on the next line.
void WriteSplitPrompt(std::string_view text, std::string_view names) {
    console::WriteText(text);
    console::WriteText(names);
    console::WriteLine("");
}

}  // namespace

std::string NodeRange() { return "от 1 до " + std::to_string(kMaxNodes); }

std::string GridRefusalText(GridStatus status) {
    switch (status) {
        case GridStatus::fits: break;
        case GridStatus::outOfRange: return "Число узлов сетки должно быть " + NodeRange();
        case GridStatus::stepDoesNotFit: return "Шаг h должен укладываться в отрезок [a,b] целое число раз";
    }
    return "";
}

std::string StepRefusal(Real a, Real b, Real h) {
    NoteStep(RunStep::counting);
    const GridStatus status = NodeCount(a, b, h).status;
    NoteStep(RunStep::reading);
    return GridRefusalText(status);
}

TypedProblem AskProblem() {
    TypedProblem p{};
    console::WriteLine("Введите коэффициенты уравнения: P,G,F");
    p.P = console::ReadReal("P");
    p.G = console::ReadReal("G");
    p.F = console::ReadReal("F");
    WriteSplitPrompt("Введите коэффициенты 1-го краевого условия:", " Z0,Z1,A1");
    p.Z0 = console::ReadReal("Z0");
    p.Z1 = console::ReadReal("Z1");
    p.A1 = console::ReadReal("A1");
    WriteSplitPrompt("Введите коэффициенты 2-го краевого условия:", " V0,V1,B1");
    p.V0 = console::ReadReal("V0");
    p.V1 = console::ReadReal("V1");
    p.B1 = console::ReadReal("B1");
    console::WriteLine("Введите интервал [a,b]");
    p.a = console::ReadReal("a");
    p.b = console::ReadReal("b");
    console::WriteText("Введите шаг разностной сетки: h=");
    p.h = console::ReadReal("h", [&p](Real h) { return StepRefusal(p.a, p.b, h); });
    return p;
}

}  // namespace bvpsolve
