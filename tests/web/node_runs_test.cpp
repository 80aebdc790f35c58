// The web edition under Node against the native programs: every example
// (and, for a program that offers --exact, every example with it) and
// generated inputs (a fixed seed), each run by both with the same six
// --save files. Standard output, standard error, the exit code and the saved
// PNG, SVG, PDF, CSV, workbook and report must be the same bytes; only the
// run-time error's location (a code address, which differs between the two
// builds), the PDF's date of making and the report's date of the run are
// left out.
//
// Options of this test program (before the GoogleTest ones):
//   --node-dir=DIR  the web edition's Node programs (build-web/node)
//   --seed=N        the seed of the generated inputs (default 1)
//   --runs=N        generated inputs per program (default 60)
// Exit code 77 (skipped) when Node or the web edition's programs are absent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "program_list.h"
#include "program_run.h"
#include "random_input.h"
#include "report_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;

constexpr int kTimeLimitSeconds = 60;  // only to catch a hang

struct Settings {
    std::string nodeDir;
    unsigned seed = 1;
    int runs = 60;
};

struct Outcome {
    int exitCode = -1;
    std::string output;
    std::string errors;
    std::optional<std::string> svg;
    std::optional<std::string> png;
    std::optional<std::string> csv;
    std::optional<std::string> pdf;
    std::optional<std::string> xlsx;
    std::optional<std::string> html;  // without its date
};

std::optional<std::string> FileIfThere(const fs::path& path) {
    if (!fs::exists(path)) return std::nullopt;
    return testing_support::ReadFile(path);
}

// The location in "Runtime error NNN at SSSS:OOOO." is a code address.
std::string WithoutLocation(const std::string& output) {
    static const std::regex kLocation("(Runtime error [0-9]{3} at )[0-9A-F]{4}:[0-9A-F]{4}\\.");
    return std::regex_replace(output, kLocation, "$1????:????.");
}

// Runs the native program (node empty) or its web edition under Node with
// the options and --save of an SVG, a PNG, a PDF, a CSV, a workbook and a
// report in a fresh folder.
Outcome RunOnce(const Settings& settings, const std::string& program, const std::string& input, bool node,
                const std::vector<std::string>& options) {
    const testing_support::TemporaryFolder folder;
    const fs::path svg = folder.path() / "chart.svg";
    const fs::path png = folder.path() / "chart.png";
    const fs::path csv = folder.path() / "table.csv";
    const fs::path pdf = folder.path() / "chart.pdf";
    const fs::path xlsx = folder.path() / "table.xlsx";
    const fs::path html = folder.path() / "report.html";
    std::vector<std::string> saves = options;
    saves.insert(saves.end(), {"--save", svg.string(), "--save", png.string(), "--save", csv.string(), "--save",
                               pdf.string(), "--save", xlsx.string(), "--save", html.string()});
    ProgramRun run;
    if (node) {
        std::vector<std::string> command = {"node", settings.nodeDir + "/" + program + ".js"};
        command.insert(command.end(), saves.begin(), saves.end());
        run = testing_support::RunCommand(command, input, kTimeLimitSeconds);
    } else {
        run = testing_support::RunProgramWithArgs(program, input, saves, kTimeLimitSeconds);
    }
    std::optional<std::string> pdfBytes = FileIfThere(pdf);
    if (pdfBytes) pdfBytes = testing_support::WithoutPdfDates(*pdfBytes);
    std::optional<std::string> report = FileIfThere(html);
    if (report) report = testing_support::WithoutReportDate(*report);
    return {run.exitCode, WithoutLocation(run.output), run.errors, FileIfThere(svg), FileIfThere(png), FileIfThere(csv),
            pdfBytes,     FileIfThere(xlsx),           report};
}

// What differs between the native run and the one under Node, or "".
std::string Difference(const Outcome& native, const Outcome& web) {
    std::string difference;
    if (native.exitCode != web.exitCode) {
        difference += "exit code " + std::to_string(native.exitCode) + " natively, " + std::to_string(web.exitCode) +
                      " under Node; ";
    }
    if (native.output != web.output) {
        difference += "standard output\n  native: " + testing_support::Printable(native.output) +
                      "\n  Node:   " + testing_support::Printable(web.output) + "\n";
    }
    if (native.errors != web.errors) {
        difference += "standard error\n  native: " + testing_support::Printable(native.errors) +
                      "\n  Node:   " + testing_support::Printable(web.errors) + "\n";
    }
    if (native.svg != web.svg) difference += "the saved SVG; ";
    if (native.png != web.png) difference += "the saved PNG; ";
    if (native.csv != web.csv) difference += "the saved CSV; ";
    if (native.pdf != web.pdf) difference += "the saved PDF; ";
    if (native.xlsx != web.xlsx) difference += "the saved workbook; ";
    if (native.html != web.html) difference += "the saved report; ";
    return difference;
}

class NodeRuns : public testing::Test {
public:
    NodeRuns(std::string program, std::size_t index, Settings settings)
        : program_(std::move(program)), index_(index), settings_(std::move(settings)) {}

    void TestBody() override {
        const bool offersExact =
            testing_support::RunProgramWithArgs(program_, "", {"--help"}).output.find("[--exact]") != std::string::npos;
        for (const fs::directory_entry& entry : fs::directory_iterator(PRACTICUM_SOURCE_DIR "/examples")) {
            if (!entry.path().filename().string().starts_with(program_ + "-")) continue;
            Compare(testing_support::ReadFile(entry.path()), entry.path().filename().string());
            if (offersExact) {
                Compare(testing_support::ReadFile(entry.path()), entry.path().filename().string() + " --exact",
                        {"--exact"});
            }
        }
        const std::vector<std::vector<std::string>> examples = testing_support::ExampleTokens(program_);
        for (int k = 0; k < settings_.runs; ++k) {
            std::seed_seq seeds{settings_.seed, static_cast<unsigned>(index_), static_cast<unsigned>(k)};
            testing_support::Generator random(seeds);
            Compare(testing_support::GenerateInput(random, examples),
                    "generated input " + std::to_string(k) + " of seed " + std::to_string(settings_.seed));
        }
    }

private:
    void Compare(const std::string& input, const std::string& name, const std::vector<std::string>& options = {}) {
        const std::string difference = Difference(RunOnce(settings_, program_, input, false, options),
                                                  RunOnce(settings_, program_, input, true, options));
        if (difference.empty()) return;
        ADD_FAILURE() << program_ << " on " << name << ": " << difference
                      << "\ninput: " << testing_support::Printable(input);
    }

    std::string program_;
    std::size_t index_;
    Settings settings_;
};

// The options above, removed from the arguments.
Settings TakeSettings(int& argc, char** argv) {
    Settings settings;
    settings.nodeDir = testing_support::TakeOption(argc, argv, "node-dir", "");
    settings.seed = static_cast<unsigned>(std::stoul(testing_support::TakeOption(argc, argv, "seed", "1")));
    settings.runs = std::stoi(testing_support::TakeOption(argc, argv, "runs", "60"));
    return settings;
}

bool NodeIsThere() { return std::system("node --version >/dev/null 2>&1") == 0; }

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = TakeSettings(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> programs(std::begin(testing_support::kPrograms),
                                            std::end(testing_support::kPrograms));
    if (!NodeIsThere() || programs.empty() || !fs::exists(settings.nodeDir + "/" + programs[0] + ".js")) {
        std::printf("skipped: no node or no web edition in %s (make web)\n", settings.nodeDir.c_str());
        return 77;
    }
    for (std::size_t index = 0; index < programs.size(); ++index) {
        const std::string& program = programs[index];
        testing::RegisterTest("NodeRuns", program.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new NodeRuns(program, index, settings); });
    }
    return RUN_ALL_TESTS();
}
