// curvefit's dialogue in-process, typed at a scripted terminal and piped:
// the values it reads and the record of each question and its values.
#include <gtest/gtest.h>

#include "charts/chart_dialogue.h"
#include "curvefit/fit_table.h"
#include "long_double_values.h"
#include "scripted_terminal.h"

namespace {

using testing_support::Answers;
using testing_support::RunDialogue;
using testing_support::ScriptedConsole;

const auto kAnswers = Answers({{"Введите размер таблицы: n=", {"5"}},
                               {"Введите массив X", {"1", "2", "3", "4", "5"}},
                               {"Введите массив Y", {"3", "5", "7", "9", "11"}}});

// Typed: too many points asked again, X typed ahead on the line of n, a
// typo in Y[5] asked again.
TEST(CurvefitDialogue, TypedAndPipedTheRecordHoldsTheAcceptedValues) {
    curvefit::Column X, Y;
    std::int16_t n = 0;
    ScriptedConsole typed({{"60\r"}, {"5 1 2 3 4 5\r3 5 7 9 1,1\r"}, {"11\r"}}, 80);
    EXPECT_EQ(RunDialogue(
                  typed, [&] { n = charts::AskTable(X, Y); }, 106)
                  .transcript,
              kAnswers);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Ld(Y[5]), 11.0L);
    EXPECT_TRUE(typed.Said("Размер таблицы не может превышать 50; введите заново, начиная с n"));
    EXPECT_TRUE(typed.Said("введите заново, начиная с Y[5]"));

    auto piped = ScriptedConsole::Piped("5\n1 2 3 4 5\n3 5 7 9 11\n");
    EXPECT_EQ(RunDialogue(
                  piped, [&] { charts::AskTable(X, Y); }, 106)
                  .transcript,
              kAnswers);
}

}  // namespace
