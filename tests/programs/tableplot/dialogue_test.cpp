// tableplot's dialogue in-process, typed at a scripted terminal and piped:
// the values it reads and the record of each question and its values.
#include <gtest/gtest.h>

#include "charts/chart_dialogue.h"
#include "scripted_terminal.h"

namespace {

using testing_support::Answers;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

const auto kAnswers = Answers({{"Введите ширину сетки: Wx=", {"400"}},
                               {"Введите высоту сетки: Wy=", {"300"}},
                               {"Введите число горизонтальных осей: Nx=", {"7"}},
                               {"Введите число вертикальных осей: Ny=", {"5"}},
                               {"Введите размер таблицы: n=", {"3"}},
                               {"Введите массив X", {"0", "1", "2"}},
                               {"Введите массив Y", {"0", "1", "4"}}});

void Ask() {
    charts::AskGridParameters();
    charts::Column X, Y;
    charts::AskTable(X, Y);
}

// Typed: the grid typed ahead on one line with a typo at Nx, asked again
// from Nx with the rest of the line dropped; piped as the example gives it.
TEST(TableplotDialogue, TypedAndPipedTheRecordHoldsTheAcceptedValues) {
    ScriptedConsole typed({{"400 300 7.5 5 3\r"}, {"7 5 3\r0 1 2\r0 1 4\r"}}, 80);
    EXPECT_EQ(RunDialogue(typed, Ask).transcript, kAnswers);
    EXPECT_TRUE(typed.Said("«7.5» - не целое число")) << typed.output;
    EXPECT_TRUE(typed.Said("введите заново, начиная с Nx"));

    auto piped = ScriptedConsole::Piped("400 300 7 5 3\n0 1 2\n0 1 4\n");
    EXPECT_EQ(RunDialogue(piped, Ask).transcript, kAnswers);
}

}  // namespace
