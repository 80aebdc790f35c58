// bvpsolve's dialogue in-process, typed at a scripted terminal and piped:
// the step refused as soon as it is typed when its grid does not fit, and
// the record of each question and its values.
#include <gtest/gtest.h>

#include "bvpsolve/dialogue.h"
#include "long_double_values.h"
#include "scripted_terminal.h"

namespace {

using testing_support::Answers;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

const auto kAnswers = Answers({{"Введите коэффициенты уравнения: P,G,F", {"0", "0", "2"}},
                               {"Введите коэффициенты 1-го краевого условия: Z0,Z1,A1", {"1", "0", "0"}},
                               {"Введите коэффициенты 2-го краевого условия: V0,V1,B1", {"1", "0", "1"}},
                               {"Введите интервал [a,b]", {"0", "1"}},
                               {"Введите шаг разностной сетки: h=", {"0.25"}}});

// Typed: a typo at G asked again, the rest typed ahead; steps whose grid
// does not fit asked again.
TEST(BvpsolveDialogue, TypedAndPipedTheRecordHoldsTheAcceptedValues) {
    bvpsolve::TypedProblem p{};
    ScriptedConsole typed({{"0 O 2 1 0 0\r"}, {"0 2\r1 0 0\r1 0 1\r0 1\r0.3\r"}, {"0.01\r"}, {"0.25\r"}}, 80);
    EXPECT_EQ(RunDialogue(typed, [&] { p = bvpsolve::AskProblem(); }).transcript, kAnswers);
    for (const char* said : {"«O» - не число", "введите заново, начиная с G",
                             "Шаг h должен укладываться в отрезок [a,b] целое число раз; введите заново, начиная с h",
                             "Число узлов сетки должно быть от 1 до 20; введите заново, начиная с h"}) {
        EXPECT_TRUE(typed.Said(said)) << said << "\n" << typed.output;
    }
    EXPECT_EQ(Ld(p.h), Ld(numbers::Real(numbers::Extended(1) / numbers::Extended(4))));

    auto piped = ScriptedConsole::Piped("0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n");
    EXPECT_EQ(RunDialogue(piped, [] { bvpsolve::AskProblem(); }).transcript, kAnswers);
}

}  // namespace
