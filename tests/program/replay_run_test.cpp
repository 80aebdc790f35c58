// Whole runs of --replay FILE: every example saved in every format and
// replayed from each file, saving the same files again; the record's values
// run exactly as the same values piped in, errors and exit codes included;
// files that cannot be replayed refused before the first question; another
// version and an option this version does not know said on standard error;
// a replay at a terminal still runs as piped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "codecs/run_record_text.h"
#include "codecs/saved_record.h"
#include "display/file_driver.h"
#include "program_run.h"
#include "pty_session.h"
#include "record_file.h"
#include "test_files.h"
#include "text_helpers.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Joined;
using testing_support::kVersion;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RecordFileBytes;
using testing_support::RecordOfValues;
using testing_support::RunProgramWithArgs;

const fs::path kExamples = fs::path(PRACTICUM_SOURCE_DIR) / "examples";

std::string ProgramOf(const std::string& example) { return example.substr(0, example.find('-')); }

// Whether the program's --help offers --exact.
bool OffersExact(const std::string& program) {
    return RunProgramWithArgs(program, "", {"--help"}).output.find("  --exact ") != std::string::npos;
}

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// --save of a file of each format in the folder: chart.png, chart.svg, ...
std::vector<std::string> SaveEveryFormat(const fs::path& folder,
                                         const std::vector<std::string>& formats = testing_support::kRecordFormats) {
    fs::create_directories(folder);
    std::vector<std::string> args;
    for (const std::string& format : formats) {
        args.push_back("--save");
        args.push_back((folder / ("chart." + format)).string());
    }
    return args;
}

// A saved file as two runs of the same problem must agree on it: a PDF
// without its dates of making, a report without its date and time of the
// run; "" for none.
std::string Comparable(const fs::path& file) {
    static const std::regex kIsoTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}([-+][0-9]{2}:[0-9]{2}|Z)?");
    const std::string bytes = ReadFile(file);
    if (file.extension() == ".pdf") return testing_support::WithoutPdfDates(bytes);
    if (file.extension() == ".html") return std::regex_replace(bytes, kIsoTime, "1970-01-01T00:00:00");
    return bytes;
}

void ExpectSameFiles(const fs::path& replayed, const fs::path& original,
                     const std::vector<std::string>& formats = testing_support::kRecordFormats) {
    for (const std::string& format : formats) {
        const fs::path name = "chart." + format;
        EXPECT_EQ(fs::exists(replayed / name), fs::exists(original / name)) << name;
        EXPECT_TRUE(Comparable(replayed / name) == Comparable(original / name)) << name << " differs";
    }
}

void ExpectSameRun(const ProgramRun& replayed, const ProgramRun& piped) {
    EXPECT_EQ(replayed.exitCode, piped.exitCode);
    EXPECT_EQ(replayed.output, piped.output);
    EXPECT_EQ(replayed.errors, piped.errors);
}

// The example piped in with the options and every format saved, then
// replayed from each of its files with every format saved again: the same
// dialogue, the same exit code, the same files.
void ExpectRoundTrips(const std::string& example, const std::vector<std::string>& options,
                      const std::vector<std::string>& formats = testing_support::kRecordFormats) {
    const std::string program = ProgramOf(example);
    const std::string input = ReadFile(kExamples / (example + ".txt"));
    const testing_support::TemporaryFolder folder;
    const fs::path original = folder.path() / "original";
    const ProgramRun piped = RunProgramWithArgs(program, input, Joined(options, SaveEveryFormat(original, formats)));
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        const fs::path source = original / ("chart." + format);
        if (!fs::exists(source)) continue;  // a run that saved no file of it
        const codecs::FoundRecord found = codecs::FindSavedRecord(ReadFile(source));
        const base::RunRecord record = codecs::ParseRunRecordText(found.text).record;
        std::vector<std::string> values;
        for (const auto& answer : record.answers)
            values.insert(values.end(), answer.values.begin(), answer.values.end());
        EXPECT_EQ(values, testing_support::Tokens(input));
        EXPECT_EQ(record.options, options);
        const fs::path replayed = folder.path() / ("from-" + format);
        const ProgramRun replay =
            RunProgramWithArgs(program, "", Joined({"--replay", source.string()}, SaveEveryFormat(replayed, formats)));
        ExpectSameRun(replay, piped);
        ExpectSameFiles(replayed, original, formats);
    }
}

class ReplayRoundTrip : public testing::TestWithParam<std::string> {};

// Each example as it is, and with --exact where its program offers it: a
// run with --exact records it, and its replay takes it from there.
TEST_P(ReplayRoundTrip, EachSavedFileReplaysToTheSameFiles) {
    const std::string example = GetParam();
    {
        SCOPED_TRACE("as it is");
        ExpectRoundTrips(example, {});
    }
    if (OffersExact(ProgramOf(example))) {
        SCOPED_TRACE("with --exact");
        ExpectRoundTrips(example, {"--exact"});
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ReplayRoundTrip, testing::ValuesIn(ExampleNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The report of every example, replayed from the report, is the same
// report but for its date.
TEST(ReplayRun, EachReportReplaysToTheSameReport) {
    const std::string report(testing_support::kReportFormat);
    if (!display::ChartFileFormatOf("chart." + report)) GTEST_SKIP() << "this build saves no report (--save FILE.html)";
    for (const std::string& example : ExampleNames()) {
        SCOPED_TRACE(example);
        ExpectRoundTrips(example, {}, {report});
    }
}

// A record whose values are the tokens, in an SVG file in the folder.
fs::path RecordFile(const fs::path& folder, const base::RunRecord& record, const std::string& name = "record.svg") {
    const fs::path file = folder / name;
    testing_support::WriteBytes(file, RecordFileBytes(file.extension().string().substr(1), &record));
    return file;
}

std::string Lines(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) text += value + '\n';
    return text;
}

// A value refused, an error while the chart is drawn, the end of the input
// before the last question, and more values than one read of a pipe
// takes: the replay is the piped run, files and all.
TEST(ReplayRun, TheRecordsValuesRunExactlyAsTheSameValuesPipedIn) {
    std::vector<std::string> longValues = {"50"};
    for (int i = 1; i <= 100; ++i) longValues.push_back(std::to_string(i % 50 + 1) + "." + std::string(58, '0') + "1");
    const struct {
        const char* what;
        const char* program;
        std::vector<std::string> values;
    } cases[] = {
        {"a malformed number", "curvefit", {"2", "1,5", "2", "3", "4"}},
        {"a step that does not fit", "bvpsolve", {"0", "0", "2", "1", "0", "0", "1", "0", "1", "0", "1", "0.3"}},
        {"a division by zero", "bvpsolve", {"0", "0", "2", "1", "0", "0", "1", "0", "1", "0", "1", "0"}},
        {"the input ending early", "funcplot", {"400", "300", "7"}},
        {"values past one read of the input", "curvefit", longValues},
    };
    ASSERT_GT(Lines(longValues).size(), 4096u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::TemporaryFolder folder;
        const ProgramRun piped =
            RunProgramWithArgs(c.program, Lines(c.values), SaveEveryFormat(folder.path() / "piped"));
        const fs::path record = RecordFile(folder.path(), RecordOfValues(c.program, kVersion, c.values));
        const ProgramRun replay = RunProgramWithArgs(
            c.program, "", Joined({"--replay", record.string()}, SaveEveryFormat(folder.path() / "replayed")));
        ExpectSameRun(replay, piped);
        ExpectSameFiles(folder.path() / "replayed", folder.path() / "piped");
    }
}

TEST(ReplayRun, AFileThatCannotBeReplayedIsRefusedBeforeTheFirstQuestion) {
    const testing_support::TemporaryFolder folder;
    const fs::path& at = folder.path();
    const std::string good = RecordFile(at, RecordOfValues("curvefit", kVersion, {"1", "1", "1"}), "good.png").string();
    const std::string other = RecordFile(at, RecordOfValues("tableplot", kVersion, {"1"}), "other.png").string();
    const std::string bare = (at / "bare.png").string();
    testing_support::WriteBytes(bare, RecordFileBytes("png", nullptr));
    const std::string cut = (at / "cut.png").string();
    testing_support::WriteBytes(cut, ReadFile(good).substr(0, ReadFile(good).size() / 2));
    const std::string damaged = (at / "damaged.svg").string();
    std::string svg = RecordFileBytes("svg", nullptr);
    testing_support::WriteBytes(
        damaged, svg.insert(svg.find("<defs>"), "<metadata>#practicum-input 1\n#program curvefit\n</metadata>\n"));
    const std::string example = (kExamples / "curvefit-line.txt").string();
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string errors;
    } cases[] = {
        {"another program's file",
         {"--replay", other},
         "«" + other + "» нельзя: файл сохранён программой tableplot, а не curvefit\n"},
        {"a file without a record", {"--replay=" + bare}, "«" + bare + "» нельзя: в файле нет записи прогона\n"},
        {"a damaged record",
         {"--replay", damaged},
         "«" + damaged + "» нельзя: запись прогона испорчена: строка 3: нет версии\n"},
        {"a file cut short", {"--replay", cut}, "«" + cut + "» нельзя: файл PNG оборван\n"},
        {"an input, not a saved file",
         {"--replay", example},
         "«" + example + "» нельзя: это не файл PNG, SVG, PDF, XLSX или HTML, сохранённый программой\n"},
        {"a missing file",
         {"--save", (at / "chart.png").string(), "--replay", (at / "none.png").string()},
         "«" + (at / "none.png").string() + "» нельзя: нет такого файла\n"},
        {"--replay twice", {"--replay", good, "--replay", good}, "--replay можно указать только один раз\n"},
        {"--replay without a file", {"--replay"}, "после --replay нужно имя файла\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgramWithArgs("curvefit", "2\n1 2\n3 4\n", c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "") << "nothing is asked";
        EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("curvefit: ")) << run.errors;
    }
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"bare.png", "cut.png", "damaged.svg", "good.png", "other.png"}));
}

// A record of another version, and an option in it this version does not
// take (a --save there writes nothing): each said on standard error, and
// the run is the piped one.
TEST(ReplayRun, AnotherVersionAndAnOptionNotTakenAreSaidAndTheRunGoesOn) {
    const testing_support::TemporaryFolder folder;
    const std::string planted = (folder.path() / "planted.png").string();
    const std::vector<std::string> values = {"0", "1", "0.25", "0"};
    base::RunRecord record = RecordOfValues("ivpsolve", "0.9.0", values);
    record.options = {"--save=" + planted};
    const fs::path file = RecordFile(folder.path(), record, "record.pdf");
    const ProgramRun piped = RunProgramWithArgs("ivpsolve", Lines(values), SaveEveryFormat(folder.path() / "piped"));
    const ProgramRun replay = RunProgramWithArgs(
        "ivpsolve", "", Joined({"--replay", file.string()}, SaveEveryFormat(folder.path() / "replayed")));
    EXPECT_EQ(replay.exitCode, 0);
    EXPECT_EQ(replay.output, piped.output);
    EXPECT_EQ(replay.errors, std::string("ivpsolve: файл сохранён версией 0.9.0, а это версия ") + kVersion +
                                 ": результат может отличаться от сохранённого\n"
                                 "ivpsolve: параметр «--save=" +
                                 planted + "» из записи программа не принимает: прогон идёт без него\n");
    EXPECT_FALSE(fs::exists(planted));
    ExpectSameFiles(folder.path() / "replayed", folder.path() / "piped");
}

// --exact in the record is taken as if given, and so is one the teacher
// adds to a record without it; a program that does not offer it says so
// and runs without it.
TEST(ReplayRun, TheRecordsExactIsTakenAndOneCanBeAdded) {
    const std::vector<std::string> values = {"0", "1", "0.25", "0"};
    const struct {
        const char* what;
        const char* program;
        std::vector<std::string> recorded, added, piped;
        std::string note;
    } cases[] = {
        {"recorded", "ivpsolve", {"--exact"}, {}, {"--exact"}, ""},
        {"added", "ivpsolve", {}, {"--exact"}, {"--exact"}, ""},
        {"recorded and added", "ivpsolve", {"--exact"}, {"--exact"}, {"--exact"}, ""},
        {"recorded where it is not offered",
         "tableplot",
         {"--exact"},
         {},
         {},
         "tableplot: параметр «--exact» из записи программа не принимает: прогон идёт без него\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::TemporaryFolder folder;
        base::RunRecord record = RecordOfValues(c.program, kVersion, values);
        record.options = c.recorded;
        const fs::path file = RecordFile(folder.path(), record, "record.png");
        const ProgramRun piped =
            RunProgramWithArgs(c.program, Lines(values), Joined(c.piped, SaveEveryFormat(folder.path() / "piped")));
        const ProgramRun replay = RunProgramWithArgs(
            c.program, "",
            Joined(Joined({"--replay", file.string()}, c.added), SaveEveryFormat(folder.path() / "replayed")));
        EXPECT_EQ(replay.exitCode, piped.exitCode);
        EXPECT_EQ(replay.output, piped.output);
        EXPECT_EQ(replay.errors, c.note + piped.errors);
        ExpectSameFiles(folder.path() / "replayed", folder.path() / "piped");
    }
}

// Standard input a terminal: the values still come from the record, as
// from a pipe, and nothing of the dialogue is written on the terminal.
TEST(ReplayRun, AtATerminalTheReplayIsStillFedAsAPipe) {
    const testing_support::TemporaryFolder folder;
    const std::vector<std::string> values = {"0", "1", "0.25", "0"};
    const fs::path file = RecordFile(folder.path(), RecordOfValues("ivpsolve", kVersion, values));
    const ProgramRun piped = RunProgramWithArgs("ivpsolve", Lines(values), SaveEveryFormat(folder.path() / "piped"));
    testing_support::PtyScene scene;
    scene.program = "ivpsolve";
    scene.args = Joined({"--replay", file.string()}, SaveEveryFormat(folder.path() / "replayed"));
    scene.output = testing_support::PtyScene::Output::pipe;
    testing_support::PtySession session(scene);
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(session.PipedOutput(), piped.output);
    EXPECT_EQ(session.Screen().find("Введите"), std::string::npos) << session.Screen();
    EXPECT_TRUE(session.TerminalRestored());
    ExpectSameFiles(folder.path() / "replayed", folder.path() / "piped");
}

}  // namespace
