// funcplot's --save CSV: every example's samples, each with the abscissa the
// function was evaluated at, read back and checked against the sampling run
// here on the same input; the table saved once sampled, whatever fails next.
#include <gtest/gtest.h>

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

TEST(FuncplotCsv, TheSamplesAreSavedOnceTakenEvenWhenTheChartThenFails) {
    const struct {
        const char* input;
        int exitCode;
        int rows;  // -1: no file
    } cases[] = {
        {"0 300 5 5\n0 4\n", 200, -1},    // Wx = 0: no sample is taken
        {"700 300 5 5\n0 4\n", 2, -1},    // wider than 600: refused
        {"400 0 5 5\n0 4\n", 200, 401},   // Wy = 0: fails before the surface opens
        {"400 300 5 1\n0 4\n", 200, 401}, // Ny = 1: fails after the horizontal grid
        {"-3 300 5 5\n0 4\n", 0, 0},      // a negative width: no sample
    };
    for (const auto& c : cases) testing_support::ExpectSavedRows("funcplot", c.input, c.exitCode, c.rows);
}

TEST(FuncplotCsv, AnErrorBeforeTheSurfaceOpensSavesTheTableAndNoChart) {
    const testing_support::TemporaryFolder folder;
    const auto run = testing_support::RunProgramWithArgs(
        "funcplot", "400 0 5 5\n0 4\n",
        {"--save", (folder.path() / "chart.png").string(), "--save", (folder.path() / "chart.svg").string(),
         "--save", (folder.path() / "table.csv").string()});
    EXPECT_EQ(run.exitCode, 200);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"table.csv"}));
    EXPECT_EQ(testing_support::ReadFile(folder.path() / "table.csv").substr(0, 12), "x,cos\n0,1\n0.");
    // A table file that cannot be written (a file-size limit) is named; the
    // error keeps its code.
    const std::string limited = (folder.path() / "limited.csv").string();
    testing_support::ProgramRun failed;
    {
        const testing_support::FileSizeLimit limit(5);
        failed = testing_support::RunProgramWithArgs("funcplot", "400 0 5 5\n0 4\n", {"--save", limited});
    }
    EXPECT_EQ(failed.exitCode, 200);
    EXPECT_NE(failed.errors.find("«" + limited + "»"), std::string::npos) << failed.errors;
}

}  // namespace
