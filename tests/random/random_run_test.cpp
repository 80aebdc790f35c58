// Whole programs on generated input: random bytes, huge and negative counts,
// extreme and malformed numbers, empty input, very long lines and tokens,
// UTF-8 and control characters, and example dialogues with some answers
// changed. Every run must end within the time limit with a documented exit
// code, no signal and no sanitizer report, and leave each --save file
// absent, as it was before the run (every other run finds old files there),
// or complete, with nothing else beside them.
//
// Options of this test program (before the GoogleTest ones):
//   --seed=N   the seed of the generated inputs (default 1)
//   --runs=N   runs per program (default 300)
// Run k of a program uses its own generator made from the seed, the program
// and k, so a failure names the exact run, and its input is kept in the
// working folder as random-<program>-<seed>-<k>.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "png_decoder.h"
#include "program_list.h"
#include "program_run.h"
#include "random_input.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ExampleTokens;
using testing_support::GenerateInput;
using testing_support::Generator;
using testing_support::Printable;

constexpr int kTimeLimitSeconds = 20;  // only to catch a hang
constexpr std::string_view kOldContents = "the chart of an earlier run";
const std::set<int> kDocumentedExitCodes = {0, 1, 2, 106, 200, 205, 207, 255};

struct Settings {
    unsigned seed = 1;
    int runs = 300;
};

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What is wrong with a finished run, or "" when nothing is.
std::string Fault(const testing_support::ProgramRun& run, const fs::path& folder) {
    if (run.exitCode == 137) return "killed after " + std::to_string(kTimeLimitSeconds) + " s: a hang";
    if (run.exitCode > 128 && run.exitCode < 160) return "ended by signal " + std::to_string(run.exitCode - 128);
    if (!kDocumentedExitCodes.contains(run.exitCode)) return "exit code " + std::to_string(run.exitCode);
    for (const std::string_view report : {"Sanitizer", "runtime error:"}) {
        if (run.errors.find(report) != std::string::npos) return "a sanitizer report";
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string contents = testing_support::ReadFile(entry.path());
        if (contents == kOldContents) continue;
        if (name == "chart.svg" && !EndsWith(contents, "</svg>\n")) return "chart.svg is cut short";
        if (name == "chart.png" && !testing_support::DecodePng(contents)) return "chart.png does not decode";
        if (name != "chart.svg" && name != "chart.png") return "a stray file " + name;
    }
    return "";
}

class RandomRun : public testing::Test {
public:
    RandomRun(std::string program, std::size_t index, Settings settings)
        : program_(std::move(program)), index_(index), settings_(settings) {}

    void TestBody() override {
        const std::vector<std::vector<std::string>> examples = ExampleTokens(program_);
        for (int k = 0; k < settings_.runs; ++k) {
            std::seed_seq seeds{settings_.seed, static_cast<unsigned>(index_), static_cast<unsigned>(k)};
            Generator random(seeds);
            const std::string input = GenerateInput(random, examples);
            const std::string fault = RunOnce(input, k % 2 == 1);
            if (fault.empty()) continue;
            const std::string kept =
                "random-" + program_ + "-" + std::to_string(settings_.seed) + "-" + std::to_string(k) + ".txt";
            std::ofstream(kept, std::ios::binary) << input;
            ADD_FAILURE() << program_ << " run " << k << " of seed " << settings_.seed << ": " << fault
                          << "\ninput (kept in " << kept << "): " << Printable(input);
        }
    }

private:
    // Runs the program once with both --save files in a folder of its own,
    // where files of an earlier run may wait; returns what went wrong.
    std::string RunOnce(const std::string& input, bool oldFiles) {
        const testing_support::TemporaryFolder temporary;
        const fs::path& folder = temporary.path();
        if (folder.empty()) return "no temporary folder";
        if (oldFiles) {
            for (const char* name : {"chart.svg", "chart.png"}) std::ofstream(folder / name) << kOldContents;
        }
        const testing_support::ProgramRun run = testing_support::RunProgramWithArgs(
            program_, input, {"--save", folder / "chart.svg", "--save", folder / "chart.png"}, kTimeLimitSeconds);
        std::string fault = Fault(run, folder);
        if (!fault.empty()) fault += "\nstderr: " + Printable(run.errors);
        return fault;
    }

    std::string program_;
    std::size_t index_;
    Settings settings_;
};

// The --seed and --runs options, removed from the arguments.
Settings TakeSettings(int& argc, char** argv) {
    Settings settings;
    settings.seed = static_cast<unsigned>(std::stoul(testing_support::TakeOption(argc, argv, "seed", "1")));
    settings.runs = std::stoi(testing_support::TakeOption(argc, argv, "runs", "300"));
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = TakeSettings(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> programs(std::begin(testing_support::kPrograms),
                                            std::end(testing_support::kPrograms));
    for (std::size_t index = 0; index < programs.size(); ++index) {
        const std::string& program = programs[index];
        testing::RegisterTest("RandomRun", program.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new RandomRun(program, index, settings); });
    }
    return RUN_ALL_TESTS();
}
