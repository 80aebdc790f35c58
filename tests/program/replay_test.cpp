// What a replay takes from a saved file, in-process: the record's values as
// piped input and its options, another version said, and every file that
// cannot be replayed refused with its reason; the file read whole, within
// its limit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "codecs/run_record_text.h"
#include "codecs/svg_writer.h"
#include "program/replay.h"
#include "program_run.h"
#include "record_file.h"
#include "test_files.h"

namespace {

using program::PlanReplay;
using testing_support::kVersion;
using testing_support::RecordFileBytes;

base::RunRecord IvpRecord(const std::string& version) {
    return {"ivpsolve",
            version,
            {"--exact"},
            {{"Введите интервал [a,b]", {"0", "1"}}, {"Введите h", {"0.25"}}, {"y0", {}}}};
}

TEST(Replay, TheRecordsValuesArePipedInOneALineWithItsOptions) {
    const base::RunRecord record = IvpRecord(kVersion);
    const program::ReplayPlan plan = PlanReplay(RecordFileBytes("png", &record), "ivpsolve", kVersion);
    EXPECT_EQ(plan.fault, "");
    EXPECT_EQ(plan.input, "0\n1\n0.25\n");
    EXPECT_EQ(plan.options, std::vector<std::string>{"--exact"});
    EXPECT_EQ(plan.versionNote, "");

    const base::RunRecord older = IvpRecord("0.9.0");
    const program::ReplayPlan again = PlanReplay(RecordFileBytes("xlsx", &older), "ivpsolve", kVersion);
    EXPECT_EQ(again.fault, "");
    EXPECT_EQ(again.input, "0\n1\n0.25\n");
    std::string note = "файл сохранён версией 0.9.0, а это версия ";
    note += kVersion;
    note += ": результат может отличаться от сохранённого";
    EXPECT_EQ(again.versionNote, note);
}

TEST(Replay, AFileThatGivesNoRunOfThisProgramIsRefused) {
    const base::RunRecord other = testing_support::RecordOfValues("tableplot", kVersion, {"1"});
    const base::RunRecord silent{"ivpsolve", kVersion, {}, {{"Введите h", {}}}};
    const base::RunRecord control = testing_support::RecordOfValues("ivp\u009B2Jsolve", kVersion, {"1"});
    std::string damaged = RecordFileBytes("svg", &other);
    damaged.replace(damaged.find("#program"), damaged.find("</metadata>") - damaged.find("#program"),
                    "#program ivpsolve\n");
    const struct {
        const char* what;
        std::string file;
        const char* fault;
    } cases[] = {
        {"another program's", RecordFileBytes("pdf", &other), "файл сохранён программой tableplot, а не ivpsolve"},
        {"another program's whose name holds a control", RecordFileBytes("png", &control),
         "файл сохранён программой ivp\\xC2\\x9B2Jsolve, а не ivpsolve"},
        {"a record without values", RecordFileBytes("svg", &silent), "в записи прогона нет ни одного значения"},
        {"a damaged record", damaged, "запись прогона испорчена: строка 3: нет версии"},
        {"a file without a record", RecordFileBytes("png", nullptr), "в файле нет записи прогона"},
        {"no saved file", "0 1\n0.25\n0\n", "это не файл PNG, SVG, PDF, XLSX или HTML, сохранённый программой"},
    };
    for (const auto& c : cases) {
        const program::ReplayPlan plan = PlanReplay(c.file, "ivpsolve", kVersion);
        EXPECT_EQ(plan.fault, c.fault) << c.what;
        EXPECT_EQ(plan.input, "") << c.what;
    }
}

TEST(Replay, TheFileIsReadWholeUpToItsLimit) {
    const testing_support::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "chart.png";
    const std::string bytes = RecordFileBytes("png", nullptr);
    testing_support::WriteBytes(file, bytes);
    EXPECT_EQ(program::ReadReplayFile(file.string()).bytes, bytes);
    EXPECT_EQ(program::ReadReplayFile(file.string()).fault, "");

    const std::filesystem::path large = folder.path() / "large.png";
    testing_support::WriteBytes(large, "");
    ASSERT_EQ(truncate(large.c_str(), program::kReplayFileLimit), 0);
    EXPECT_EQ(program::ReadReplayFile(large.string()).bytes.size(), program::kReplayFileLimit);
    ASSERT_EQ(truncate(large.c_str(), program::kReplayFileLimit + 1), 0);
    const struct {
        const char* what;
        std::string path;
        const char* fault;
    } cases[] = {
        {"a file past the limit", large.string(), "файл больше 16 МБ: программы не сохраняют таких"},
        {"an endless device", "/dev/zero", "файл больше 16 МБ: программы не сохраняют таких"},
        {"a missing file", (folder.path() / "none.png").string(), "нет такого файла"},
        {"a folder", folder.path().string(), "это папка, а не файл"},
    };
    for (const auto& c : cases) {
        const program::FileBytes read = program::ReadReplayFile(c.path);
        EXPECT_EQ(read.fault, c.fault) << c.what;
        EXPECT_EQ(read.bytes, "") << c.what;
    }
}

}  // namespace
