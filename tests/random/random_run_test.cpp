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
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "png_decoder.h"
#include "program_run.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTimeLimitSeconds = 20;  // only to catch a hang
constexpr std::string_view kOldContents = "the chart of an earlier run";
const std::set<int> kDocumentedExitCodes = {0, 1, 2, 106, 200, 205, 207, 255};

struct Settings {
    unsigned seed = 1;
    int runs = 300;
};

using Generator = std::mt19937;

int Uniform(Generator& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

template <typename T>
const T& Pick(Generator& random, const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(choices.size()) - 1))];
}

// Numbers at and beyond every limit the programs meet: table and node
// counts, 16 and 32 bits, the Real range, malformed forms.
const std::vector<std::string> kExtremeTokens = {
    "0", "-0", "1", "-1", "2", "3", "5", "20", "21", "49", "50", "51", "100", "-50", "601", "640",
    "32767", "32768", "-32768", "-32769", "65535", "65536", "70000", "2147483647", "-2147483648",
    "2147483648", "$FFFF", "$7FFF", "$8000", "$FFFFFFFF", "-$1", "1e38", "1.7e38", "1.7014118e38",
    "-1.7e38", "1e39", "-1e39", "1e-38", "2.9388e-39", "2.9e-39", "1e-45", "1e4932", "1e-4950",
    "1e99999", ".", "-.", "5.", ".5", "+.e5", "1e", "1,5", "--1", "nan", "inf", "0x10", "1e-10",
    "1e10", "1e20", "1e30", "1e36", "-1e36", "3.14159265", "6.2831853", "-6.2831853", "0.1", "0.15",
    "1e-3", "0.0000001", "123456.789", "-0.001", "0.125",
};

// Pieces that are not numbers at all: UTF-8, control characters, escape
// sequences, bytes that are not UTF-8.
const std::vector<std::string> kStrangePieces = {
    "Ж", "ж", "€", "😀", "\xD0", "\xFF\xFE", "\x80", std::string(1, '\0'), "\x01", "\x03", "\x04",
    "\x07", "\x08", "\x7F", "\x1B", "\x1B[A", "\x1B[15~", "\r", "\x0B", "\x0C", "\t", "\xC2\xA0",
};

const std::vector<std::string> kSeparators = {" ", " ", " ", "\n", "\n", "\t", "\r\n", "  ", "\n\n",
                                              "\x0B", "\x01"};

std::string RandomNumberToken(Generator& random) {
    switch (Uniform(random, 0, 3)) {
        case 0:
            return std::to_string(Uniform(random, -60, 60));
        case 1:
            return std::to_string(Uniform(random, -40000, 40000));
        case 2: {
            std::ostringstream text;
            text << std::uniform_real_distribution<double>(-10, 10)(random) << 'e'
                 << Uniform(random, -45, 45);
            return text.str();
        }
        default: {
            std::ostringstream text;
            text.precision(Uniform(random, 1, 12));
            text << std::uniform_real_distribution<double>(-100, 100)(random);
            return text.str();
        }
    }
}

std::string LongToken(Generator& random) {
    const int length = Pick(random, std::vector<int>{65, 100, 1000, 100000});
    std::string token = Uniform(random, 0, 1) ? "0." : "";
    for (int i = 0; i < length; ++i) token += static_cast<char>('0' + Uniform(random, 0, 9));
    return token;
}

std::string AnyToken(Generator& random) {
    switch (Uniform(random, 0, 9)) {
        case 0:
        case 1:
        case 2:
            return Pick(random, kExtremeTokens);
        case 3:
            return Pick(random, kStrangePieces);
        case 4:
            return RandomNumberToken(random) + Pick(random, kStrangePieces);
        default:
            return RandomNumberToken(random);
    }
}

std::vector<std::string> TokensOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

std::string Join(Generator& random, const std::vector<std::string>& tokens, bool plainBlanks) {
    std::string text;
    for (const std::string& token : tokens) text += token + (plainBlanks ? " " : Pick(random, kSeparators));
    return text;
}

// An example dialogue with a few answers changed, dropped, doubled or added.
std::string MutatedExample(Generator& random, const std::vector<std::string>& example) {
    std::vector<std::string> tokens = example;
    for (int changes = Uniform(random, 1, 4); changes > 0; --changes) {
        const std::size_t at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(tokens.size())));
        switch (Uniform(random, 0, 4)) {
            case 0:
            case 1:
                if (at < tokens.size()) tokens[at] = AnyToken(random);
                break;
            case 2:
                if (at < tokens.size()) tokens.erase(tokens.begin() + static_cast<long>(at));
                break;
            case 3:
                if (at < tokens.size()) tokens.insert(tokens.begin() + static_cast<long>(at), tokens[at]);
                break;
            default:
                tokens.insert(tokens.begin() + static_cast<long>(at), AnyToken(random));
        }
    }
    return Join(random, tokens, Uniform(random, 0, 1) == 0);
}

std::string RandomBytes(Generator& random) {
    std::string bytes(static_cast<std::size_t>(Uniform(random, 1, 3000)), '\0');
    for (char& c : bytes) c = static_cast<char>(Uniform(random, 0, 255));
    return bytes;
}

// A count first (often at or beyond a limit), then many numbers.
std::string CountAndNumbers(Generator& random) {
    std::vector<std::string> tokens = {Uniform(random, 0, 1) ? Pick(random, kExtremeTokens)
                                                             : std::to_string(Uniform(random, -5, 60))};
    for (int i = Uniform(random, 0, 150); i > 0; --i) tokens.push_back(AnyToken(random));
    return Join(random, tokens, false);
}

// Very long lines: one huge token, a long run of blanks, or everything on one
// line.
std::string LongLines(Generator& random, const std::vector<std::string>& example) {
    std::vector<std::string> tokens = example;
    const std::size_t at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(tokens.size()) - 1));
    switch (Uniform(random, 0, 2)) {
        case 0:
            tokens[at] = LongToken(random);
            return Join(random, tokens, false);
        case 1:
            tokens[at] = std::string(static_cast<std::size_t>(Uniform(random, 1000, 200000)), ' ') + tokens[at];
            return Join(random, tokens, true);
        default:
            return Join(random, tokens, true) + std::string(100000, 'x');
    }
}

std::string GenerateInput(Generator& random, const std::vector<std::vector<std::string>>& examples) {
    const std::vector<std::string>& example = Pick(random, examples);
    switch (Uniform(random, 0, 9)) {
        case 0:
            return "";
        case 1:
            return RandomBytes(random);
        case 2:
        case 3:
            return CountAndNumbers(random);
        case 4:
            return LongLines(random, example);
        default:
            return MutatedExample(random, example);
    }
}

std::vector<std::vector<std::string>> ExampleTokens(const std::string& program) {
    std::vector<std::vector<std::string>> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(PRACTICUM_SOURCE_DIR "/examples")) {
        if (!entry.path().filename().string().starts_with(program + "-")) continue;
        examples.push_back(TokensOf(testing_support::ReadFile(entry.path())));
    }
    if (examples.empty()) examples.push_back({"1"});
    return examples;
}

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

std::string Printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes.substr(0, 400)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            text += "\\n";
        } else if (byte < 32 || byte == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return bytes.size() > 400 ? text + "... (" + std::to_string(bytes.size()) + " bytes)" : text;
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
            const std::string kept = "random-" + program_ + "-" + std::to_string(settings_.seed) + "-" +
                                     std::to_string(k) + ".txt";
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
            program_, input, {"--save", folder / "chart.svg", "--save", folder / "chart.png"},
            kTimeLimitSeconds);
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
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--seed=")) {
            settings.seed = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        } else if (argument.starts_with("--runs=")) {
            settings.runs = std::atoi(argv[i] + 7);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = TakeSettings(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const std::vector<std::string> programs = {"curvefit", "bvpsolve", "ivpsolve", "tableplot", "funcplot"};
    for (std::size_t index = 0; index < programs.size(); ++index) {
        const std::string& program = programs[index];
        testing::RegisterTest("RandomRun", program.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [=]() -> testing::Test* { return new RandomRun(program, index, settings); });
    }
    return RUN_ALL_TESTS();
}
