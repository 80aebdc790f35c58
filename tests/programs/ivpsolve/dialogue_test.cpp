// ivpsolve's dialogue in-process, typed at a scripted terminal and piped:
// the step refused as soon as it is typed, and the record of each question
// and its values.
#include <gtest/gtest.h>

#include "ivpsolve/dialogue.h"
#include "long_double_values.h"
#include "scripted_terminal.h"

namespace {

using testing_support::Answers;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

const auto kAnswers = Answers({{"Введите интервал [a,b] ", {"0", "1"}},
                               {"Введите шаг разностной сетки h ", {"0.25"}},
                               {"Введите начальное условие y0 ", {"0"}}});

// Typed: a typo at b asked again, steps refused before y0 is asked.
TEST(IvpsolveDialogue, TypedAndPipedTheRecordHoldsTheAcceptedValues) {
    ivpsolve::TypedProblem p{};
    ScriptedConsole typed({{"0 1e40 7\r"}, {"1\r-0.25\r"}, {"0.01\r"}, {"1e-40\r"}, {"0.25 0\r"}}, 80);
    EXPECT_EQ(RunDialogue(typed, [&] { p = ivpsolve::AskProblem(); }).transcript, kAnswers);
    for (const char* said : {"«1e40» - число вне допустимого диапазона: по модулю не больше 1.7E38; введите заново, "
                             "начиная с b",
                             "Шаг h должен быть положительным; введите заново, начиная с h",
                             "Число шагов не может превышать 50; введите заново, начиная с h",
                             "Шаг h должен быть положительным: h = 1e-40: по модулю меньше наименьшего числа Real"}) {
        EXPECT_TRUE(typed.Said(said)) << said << "\n" << typed.output;
    }
    EXPECT_GT(typed.output.find("Введите начальное условие y0"), typed.output.find("0.25 0"));
    EXPECT_EQ(Ld(p.h), 0.25L);

    auto piped = ScriptedConsole::Piped("0 1\n0.25\n0\n");
    EXPECT_EQ(RunDialogue(piped, [] { ivpsolve::AskProblem(); }).transcript, kAnswers);
    EXPECT_EQ(ivpsolve::StepRefusal(1, 0, -1), "");  // a > b: no step, no refusal
}

}  // namespace
