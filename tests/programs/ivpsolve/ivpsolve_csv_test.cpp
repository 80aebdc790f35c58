// ivpsolve's --save CSV: every example's nodes, all of them, read back and
// checked against the three methods computed here from the same input, with
// the abscissae rebuilt by the same additions; runs that leave no table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ivpsolve/ivp_solver.h"
#include "ivpsolve/right_hand_side.h"
#include "table_file.h"

namespace {

using ivpsolve::Real;
using testing_support::ReadsAs;

TEST(IvpsolveCsv, EachExampleSavesEveryNodeAsComputed) {
    for (const auto& example : testing_support::ProgramExamples("ivpsolve")) {
        SCOPED_TRACE(example.name);
        testing_support::InputNumbers numbers(example.input);
        const Real a = numbers.Real();
        const Real b = numbers.Real();
        const Real h = numbers.Real();
        const Real y0 = numbers.Real();
        ivpsolve::IvpSolution solution;
        ASSERT_EQ(ivpsolve::IntegrateIvp(a, b, h, y0, ivpsolve::RightHandSide, solution), ivpsolve::IvpStatus::solved);
        const auto saved = testing_support::SaveTable("ivpsolve", example.input);
        EXPECT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), solution.stepCount + 2u);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "euler", "modified_euler", "runge_kutta"}));
        Real x = a;
        for (int j = 0; j <= solution.stepCount; ++j) {
            const std::vector<std::string>& r = records[j + 1];
            ASSERT_EQ(r.size(), 4u);
            EXPECT_TRUE(ReadsAs(r[0], x)) << j << " " << r[0];
            EXPECT_TRUE(ReadsAs(r[1], solution.euler[j])) << j << " " << r[1];
            EXPECT_TRUE(ReadsAs(r[2], solution.modifiedEuler[j])) << j << " " << r[2];
            EXPECT_TRUE(ReadsAs(r[3], solution.rungeKutta[j])) << j << " " << r[3];
            x = x + h;
        }
    }
}

TEST(IvpsolveCsv, ARefusedStepOrAnErrorOnTheChartLeavesNoTable) {
    const struct {
        const char* input;
        int exitCode;
        int rows;  // -1: no file
    } cases[] = {
        {"0 1\n0\n0\n", 2, -1},      // h = 0
        {"0 1\n0.001\n0\n", 2, -1},  // too many steps
        {"1 1\n0.5\n0\n", 207, -1},  // a = b: no step, the one value gives the chart no scale
    };
    for (const auto& c : cases) testing_support::ExpectSavedRows("ivpsolve", c.input, c.exitCode, c.rows);
}

}  // namespace
