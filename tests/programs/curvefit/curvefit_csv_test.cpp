// curvefit's --save CSV: every example's table read back and each field
// checked against the fits computed here from the same input, and the runs
// that must leave no table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvefit/fit_table.h"
#include "curvefit/formula_catalogue.h"
#include "program_run.h"
#include "table_file.h"
#include "test_files.h"

namespace {

using testing_support::ReadsAs;

TEST(CurvefitCsv, EachExampleSavesTheSevenKindsAsComputed) {
    int tables = 0;
    for (const auto& example : testing_support::ProgramExamples("curvefit")) {
        SCOPED_TRACE(example.name);
        testing_support::InputNumbers numbers(example.input);
        const std::int16_t n = numbers.Integer();
        curvefit::Column X{};
        curvefit::Column Y{};
        for (int i = 1; i <= n; ++i) X[i] = numbers.Real();
        for (int i = 1; i <= n; ++i) Y[i] = numbers.Real();
        const testing_support::SavedTable saved = testing_support::SaveTable("curvefit", example.input);
        EXPECT_EQ(saved.exitCode, 0);
        if (curvefit::CountRejected(X, Y, n) > 0) {
            EXPECT_FALSE(saved.csv) << "a refused table leaves no file";
            continue;
        }
        ASSERT_TRUE(saved.csv);
        ++tables;
        const curvefit::KindFits fits = curvefit::FitKinds(X, Y, n);
        const int chosen = curvefit::ChooseKind(fits.S);
        const auto records = testing_support::ParseCsv(*saved.csv);
        ASSERT_EQ(records.size(), 8u);
        EXPECT_EQ(records[0],
                  (std::vector<std::string>{"kind", "name", "formula", "A", "B", "deviation_sum", "chosen"}));
        for (int k = 1; k <= curvefit::kKindCount; ++k) {
            const std::vector<std::string>& r = records[k];
            ASSERT_EQ(r.size(), 7u);
            EXPECT_EQ(r[0], std::to_string(k));
            EXPECT_EQ(r[1], curvefit::KindNames[k]);
            EXPECT_EQ(r[2], curvefit::FormulaText(fits.A[k], fits.B[k], k));
            EXPECT_TRUE(ReadsAs(r[3], fits.A[k])) << k << " A " << r[3];
            EXPECT_TRUE(ReadsAs(r[4], fits.B[k])) << k << " B " << r[4];
            EXPECT_TRUE(ReadsAs(r[5], fits.S[k])) << k << " S " << r[5];
            EXPECT_EQ(r[6], k == chosen ? "1" : "0");
        }
    }
    EXPECT_GE(tables, 4);
}

// With x = 1 three times and y = 1, 2, 3, the slope's denominator is 3*3 - 3*3 = 0 and its
// numerator 3*6 - 3*6 = 0.
TEST(CurvefitCsv, AFitThatFailsLeavesNoTable) {
    // Equal x: the straight-line fit divides 0 by 0 before the table is complete.
    const auto failed = testing_support::SaveTable("curvefit", "3\n1 1 1\n1 2 3\n");
    EXPECT_EQ(failed.exitCode, 207);
    EXPECT_FALSE(failed.csv);
}

TEST(CurvefitCsv, TheTableGoesWithTheChartFilesInOneRun) {
    const std::string input = "5\n1 2 3 4 5\n3 5 7 9 11\n";
    const testing_support::TemporaryFolder folder;
    const auto png = folder.path() / "a.png";
    const auto svg = folder.path() / "b.svg";
    const auto run = testing_support::RunProgramWithArgs(
        "curvefit", input,
        {"--save", png.string(), "--save", svg.string(), "--save", (folder.path() / "c.CSV").string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.png", "b.svg", "c.CSV"}));
    const auto alone = testing_support::SaveTable("curvefit", input);
    EXPECT_EQ(testing_support::ReadFile(folder.path() / "c.CSV"), alone.csv.value_or("none"));
    EXPECT_EQ(testing_support::ParseSvgCalls(testing_support::ReadFile(svg)),
              testing_support::RunProgram("curvefit", input).calls);
}

}  // namespace
