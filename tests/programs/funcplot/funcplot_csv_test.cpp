// funcplot's --save CSV: every example's samples, each with the abscissa the
// function was evaluated at, read back and checked against the sampling run
// here on the same input; the table saved only by a run that ends well.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "funcplot/built_in_function.h"
#include "funcplot/function_chart.h"
#include "program_run.h"
#include "table_file.h"
#include "test_files.h"

namespace {

using funcplot::Real;
using testing_support::ReadsAs;

TEST(FuncplotCsv, EachExampleSavesEverySampleAsComputed) {
    for (const auto& example : testing_support::ProgramExamples("funcplot")) {
        SCOPED_TRACE(example.name);
        testing_support::InputNumbers numbers(example.input);
        const std::int16_t Wx = numbers.Integer();
        for (int i = 0; i < 3; ++i) numbers.Integer();  // Wy, Nx, Ny
        const Real a = numbers.Real();
        const Real b = numbers.Real();
        const funcplot::Sampling sampling = funcplot::SampleFunction(Wx, a, b, funcplot::BuiltInFunction);
        const auto saved = testing_support::SaveTable("funcplot", example.input);
        EXPECT_EQ(saved.exitCode, 0);
        ASSERT_TRUE(saved.csv);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), Wx + 2u);
        EXPECT_EQ(records[0], (std::vector<std::string>{"x", "cos"}));
        for (int i = 0; i <= Wx; ++i) {
            const std::vector<std::string>& r = records[i + 1];
            ASSERT_EQ(r.size(), 2u);
            const Real x = a + i * sampling.xPerPixel;
            EXPECT_TRUE(ReadsAs(r[0], x)) << i << " " << r[0];
            EXPECT_TRUE(ReadsAs(r[1], funcplot::BuiltInFunction(x))) << i << " " << r[1];
        }
    }
}

TEST(FuncplotCsv, TheSamplesAreSavedOnlyByARunThatEndsWell) {
    const struct {
        const char* input;
        int exitCode;
        int rows;  // -1: no file
    } cases[] = {
        {"0 300 5 5\n0 4\n", 200, -1},                                 // Wx = 0: no sample is taken
        {"700 300 5 5\n0 4\n", 2, -1},                                 // wider than 600: refused
        {"400 0 5 5\n0 4\n", 200, -1},                                 // Wy = 0: fails before the surface opens
        {"400 300 5 1\n0 4\n", 200, -1},                               // Ny = 1: fails after the horizontal grid
        {"400 300 5 5\n0 4\n", 0, 401},  {"-3 300 5 5\n0 4\n", 0, 0},  // a negative width: no sample
    };
    for (const auto& c : cases) testing_support::ExpectSavedRows("funcplot", c.input, c.exitCode, c.rows);
}

TEST(FuncplotCsv, AnErrorAfterTheSamplesLeavesEveryFileAsItWas) {
    const testing_support::TemporaryFolder folder;
    const std::vector<std::string> names = {"chart.png", "chart.svg", "table.csv"};
    std::vector<std::string> args;
    for (const std::string& name : names) {
        std::ofstream(folder.path() / name) << "old " << name;
        args.insert(args.end(), {"--save", (folder.path() / name).string()});
    }
    // Wy = 0 fails once the samples are taken, before the surface opens;
    // Ny = 1 once the horizontal grid is drawn.
    for (const char* input : {"400 0 5 5\n0 4\n", "400 300 5 1\n0 4\n"}) {
        const auto run = testing_support::RunProgramWithArgs("funcplot", input, args);
        EXPECT_EQ(run.exitCode, 200) << input;
        EXPECT_EQ(folder.Entries(), names) << input;
        for (const std::string& name : names) {
            EXPECT_EQ(testing_support::ReadFile(folder.path() / name), "old " + name) << input;
        }
    }
}

}  // namespace
