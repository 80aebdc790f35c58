// The formats of the --save files: each found by its name's extension, and
// what a run that fails writes: of a format that records failures (a format
// table of the test's own here) its file made from the failure's reason, the
// other files left as they were and named in the line that says so.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "display/file_driver.h"
#include "test_files.h"

namespace {

using display::ChartFileFormat;
using display::SaveFormat;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;

TEST(SaveFormats, EachIsFoundByItsExtensionInAnyCase) {
    const struct {
        const char* path;
        std::optional<ChartFileFormat> format;
    } cases[] = {
        {"chart.png", ChartFileFormat::png},
        {"CHART.PNG", ChartFileFormat::png},
        {"a.svg", ChartFileFormat::svg},
        {"dir.csv/t.Csv", ChartFileFormat::csv},
        {".png", std::nullopt},
        {"chart.png.txt", std::nullopt},
        {"chartpng", std::nullopt},
        {"a.html", ChartFileFormat::html},
        {"A.HtMl", ChartFileFormat::html},
        {".html", std::nullopt},
        {"a.htm", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(display::ChartFileFormatOf(c.path), c.format) << c.path;
}

// A record of the run that a failed run still writes, as the report is: the
// failure's code, lines and reason.
std::optional<std::string> RecordOfTheFailure(const base::RunFailure& failure, const raster::Chart* chart,
                                              const display::ResultTable* table) {
    return std::to_string(failure.exitCode) + "|" + std::string(failure.message) + "|" +
           std::string(failure.explanation) + "|" + std::string(failure.reason) + "|" + (chart ? "chart" : "no chart") +
           "|" + (table ? "table" : "no table");
}

constexpr SaveFormat kWithARecord[] = {
    {".png", ChartFileFormat::png},
    {".log", ChartFileFormat::svg, RecordOfTheFailure},
};

TEST(SaveFormats, AFailedRunWritesOnlyTheFormatsThatRecordFailures) {
    TemporaryFolder folder;
    const std::string png = (folder.path() / "chart.png").string();
    const std::string log = (folder.path() / "run.log").string();
    std::ofstream(png) << "old png";
    const display::DriverSettings settings{{png, log}, "probe"};
    const base::RunFailure failure{207, "Runtime error 207 at 0000:1234.", "probe: всё равно", "всё равно"};

    // Neither name is of a format of the programs that records failures:
    // nothing is written.
    display::WriteFilesOfAFailedRun(settings, failure, nullptr, nullptr);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png"}));
    EXPECT_EQ(display::KeptFilesLine(settings), "файлы --save оставлены как были: " + png + ", " + log + "\n");

    display::WriteFilesOfAFailedRun(settings, failure, nullptr, nullptr, kWithARecord);
    EXPECT_EQ(ReadFile(log), "207|Runtime error 207 at 0000:1234.|probe: всё равно|всё равно|no chart|no table");
    EXPECT_EQ(ReadFile(png), "old png");
    EXPECT_EQ(display::KeptFilesLine(settings, kWithARecord), "файлы --save оставлены как были: " + png + "\n");
    const display::DriverSettings onlyTheRecord{{log}, "probe"};
    EXPECT_EQ(display::KeptFilesLine(onlyTheRecord, kWithARecord), "");
}

}  // namespace
