// bvpsolve's --save CSV: every example's nodes and values read back and
// checked against the solution computed here from the same input, and the
// runs that leave no table: a refusal, or an error before or after the
// solution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bvpsolve/bvp_solver.h"
#include "table_file.h"

namespace {

using bvpsolve::Real;
using testing_support::ReadsAs;

bvpsolve::BvpProblem ReadProblem(const std::string& input) {
    testing_support::InputNumbers numbers(input);
    Real v[12];
    for (Real& value : v) value = numbers.Real();
    const Real P = v[0], G = v[1], F = v[2];
    return {[P](Real) { return P; },
            [G](Real) { return G; },
            [F](Real) { return F; },
            v[3],
            v[4],
            v[5],
            v[6],
            v[7],
            v[8],
            v[9],
            v[10],
            v[11]};
}

TEST(BvpsolveCsv, EachExampleSavesEveryNodeAsComputed) {
    for (const auto& example : testing_support::ProgramExamples("bvpsolve")) {
        SCOPED_TRACE(example.name);
        bvpsolve::BvpGrid solved;
        ASSERT_EQ(bvpsolve::SolveGrid(ReadProblem(example.input), solved), bvpsolve::GridStatus::fits);
        const bvpsolve::BvpGrid* grid = &solved;
        const auto saved = testing_support::SaveTable("bvpsolve", example.input);
        EXPECT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(grid->n) + 1);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "y"}));
        for (int j = 1; j <= grid->n; ++j) {
            ASSERT_EQ(records[j].size(), 2u);
            EXPECT_TRUE(ReadsAs(records[j][0], grid->X[j])) << j << " " << records[j][0];
            EXPECT_TRUE(ReadsAs(records[j][1], grid->Y[j])) << j << " " << records[j][1];
        }
    }
}

TEST(BvpsolveCsv, ARefusedGridOrAnErrorLeavesNoTable) {
    const struct {
        const char* input;
        int exitCode;
        int rows;  // -1: no file
    } cases[] = {
        {"0 0 2\n1 0 0\n1 0 1\n0 1\n0.01\n", 2, -1},    // 101 nodes: refused
        {"0 0 2\n1 0 0\n1 0 1\n0 1\n0\n", 200, -1},     // h = 0: the node count fails
        {"0 0 2\n1 0 0\n1 0 1\n0 0\n0.25\n", 207, -1},  // one node: the chart's scale fails
    };
    for (const auto& c : cases) testing_support::ExpectSavedRows("bvpsolve", c.input, c.exitCode, c.rows);
}

}  // namespace
