// funcplot's dialogue in-process, typed at a scripted terminal and piped:
// the width refused as soon as it is typed, and the record of each question
// and its values.
#include <gtest/gtest.h>

#include "funcplot/dialogue.h"
#include "long_double_values.h"
#include "scripted_terminal.h"

namespace {

using testing_support::Answers;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

const auto kAnswers = Answers({{"Введите ширину сетки: Wx=", {"600"}},
                               {"Введите высоту сетки: Wy=", {"300"}},
                               {"Введите число горизонтальных осей: Nx=", {"5"}},
                               {"Введите число вертикальных осей: Ny=", {"5"}},
                               {"Введите интервал", {"0", "4"}}});

TEST(FuncplotDialogue, TheWidthIsRefusedAsSoonAsItIsTyped) {
    funcplot::TypedChart chart;
    ScriptedConsole typed({{"601 300 5 5\r"}, {"600\r300 5 5 0 4\r"}}, 80);
    EXPECT_EQ(RunDialogue(typed, [&] { chart = funcplot::AskChart(); }).transcript, kAnswers);
    // Refused before Wy is asked; the rest of the line dropped.
    EXPECT_TRUE(
        typed.Said("Wx=601 300 5 5 Ширина сетки не может превышать 600; введите заново, начиная с Wx 600 "
                   "Введите высоту сетки: Wy=300"))
        << typed.output;
    EXPECT_EQ(chart.grid.Wx, 600);
    EXPECT_EQ(Ld(chart.b), 4.0L);

    auto piped = ScriptedConsole::Piped("600 300 5 5\n0 4\n");
    EXPECT_EQ(RunDialogue(piped, [] { funcplot::AskChart(); }).transcript, kAnswers);
    EXPECT_EQ(funcplot::WidthRefusal(600), "");
}

}  // namespace
