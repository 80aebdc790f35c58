// tableplot's --save CSV: every example's points read back as stored and in
// the order typed, and the runs that leave no table: those that fail, a
// table typed whole or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_file.h"

namespace {

using numbers::Real;
using testing_support::ReadsAs;

TEST(TableplotCsv, EachExampleSavesThePointsAsStored) {
    for (const auto& example : testing_support::ProgramExamples("tableplot")) {
        SCOPED_TRACE(example.name);
        testing_support::InputNumbers numbers(example.input);
        for (int i = 0; i < 4; ++i) numbers.Integer();  // Wx, Wy, Nx, Ny
        const std::int16_t n = numbers.Integer();
        std::vector<Real> X, Y;
        for (int i = 0; i < n; ++i) X.push_back(numbers.Real());
        for (int i = 0; i < n; ++i) Y.push_back(numbers.Real());
        const auto saved = testing_support::SaveTable("tableplot", example.input);
        EXPECT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(n) + 1);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "y"}));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(records[i + 1].size(), 2u);
            EXPECT_TRUE(ReadsAs(records[i + 1][0], X[i])) << i << " " << records[i + 1][0];
            EXPECT_TRUE(ReadsAs(records[i + 1][1], Y[i])) << i << " " << records[i + 1][1];
        }
    }
}

TEST(TableplotCsv, TheTableIsSavedOnlyByARunThatEndsWell) {
    const struct {
        const char* input;
        int exitCode;
        const char* csv;  // nullptr: no file
    } cases[] = {
        {"400 300 7 5 3\n1 2 x\n", 106, nullptr},           // a bad number before the table is complete
        {"400 300 7 5 51\n", 2, nullptr},                   // too many points: refused
        {"400 300 7 1 3\n1 2 3\n1 2 0.1\n", 200, nullptr},  // Ny = 1: the chart fails
        {"400 300 7 5 -2\n", 0, "x,y\n"},                   // no points
        {"400 300 7 5 3\n1 2 3\n1 2 0.1\n", 0, "x,y\n1,1\n2,2\n3,0.1\n"},
    };
    for (const auto& c : cases) {
        const auto saved = testing_support::SaveTable("tableplot", c.input);
        EXPECT_EQ(saved.exitCode, c.exitCode) << c.input;
        EXPECT_EQ(saved.csv.has_value(), c.csv != nullptr) << c.input;
        if (saved.csv && c.csv) {
            EXPECT_EQ(*saved.csv, c.csv) << c.input;
        }
    }
}

}  // namespace
