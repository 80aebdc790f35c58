// Times whole runs of the five programs as a user's script meets them: fork
// and exec with an input file on stdin and the chart saved with --save, once
// to a new file and once replacing the file just saved. Every run of a
// program is paired with a run of the floor program just before it, so the
// machine's drift falls on both alike; the rounds rotate the order of the
// cases. Prints per case the median wall times, the medians of their paired
// floor runs, the ratios and the peak resident memory, then how the cost
// grows with the work (funcplot 600 pixel columns against 50, tableplot 50
// points against 2), then what --exact costs (ivpsolve and bvpsolve with it
// against the same runs without it).
//   whole_runs BIN_DIR EXAMPLES_DIR FLOOR [ROUNDS]   (51 rounds unless given; at least 31)
// FLOOR is the C program `int main(void) { return 0; }` built by the same
// compiler with the default (dynamic) linking.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The example each program runs on: a full chart of its kind.
struct ProgramExample {
    const char* program;
    const char* example;
};
constexpr ProgramExample kExamples[] = {
    {"curvefit", "curvefit-power.txt"},      {"bvpsolve", "bvpsolve-oscillation.txt"},
    {"ivpsolve", "ivpsolve-tenth-step.txt"}, {"tableplot", "tableplot-squares.txt"},
    {"funcplot", "funcplot-cos.txt"},
};

// The examples timed with --exact too (the exact solution, the errors, the
// half-step runs and the exact curve); each of them is one of kExamples.
constexpr ProgramExample kExactExamples[] = {
    {"bvpsolve", "bvpsolve-oscillation.txt"},
    {"ivpsolve", "ivpsolve-tenth-step.txt"},
};

// The aims for every whole run, and for a run with --exact against the same
// run without it.
constexpr double kFloorRatioAim = 2.0;
constexpr double kExactRatioAim = 2.0;
constexpr long kPeakKibAim = 4 * 1024;
constexpr int kMinimumRounds = 31;
constexpr int kDefaultRounds = 51;

struct Case {
    std::string name;
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string input;              // stdin
    std::string saveFile;           // empty for the floor
    // Saving to a new file, and replacing the file saved before, each with
    // the floor run paired with each run.
    std::vector<double> milliseconds;
    std::vector<double> floorMilliseconds;
    std::vector<double> replacingMilliseconds;
    std::vector<double> replacingFloorMilliseconds;
    long peakKib = 0;
};

struct RunResult {
    int exitCode = -1;
    double milliseconds = 0;
    long maxRssKib = 0;
};

// One run: fork, stdin from the input, output to /dev/null, exec; the wall
// time spans fork to reaping, the memory is the child's own peak.
RunResult RunOnce(const Case& c) {
    std::vector<char*> argv;
    for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int in = open(c.input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    result.maxRssKib = usage.ru_maxrss;
    return result;
}

Case SavingCase(const std::string& name, const fs::path& program, const fs::path& input, const fs::path& save,
                const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {program.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"--save", save.string()});
    return {name, argv, input.string(), save.string(), {}, {}, {}, {}, 0};
}

// The generated inputs of the growth pairs.
std::string FuncplotInput(int columns) { return std::to_string(columns) + "\n300\n5\n5\n0 4\n"; }

std::string TableplotInput(int points) {
    std::string xs, ys;
    for (int k = 0; k < points; ++k) {
        xs += std::to_string(k) + " ";
        ys += std::to_string((k * 7) % 11) + " ";
    }
    return "400\n300\n7\n5\n" + std::to_string(points) + "\n" + xs + "\n" + ys + "\n";
}

fs::path WriteInput(const fs::path& outDir, const std::string& name, const std::string& text) {
    const fs::path path = outDir / (name + ".txt");
    std::ofstream(path) << text;
    return path;
}

// The growth pairs: {small, large, work ratio}; indexes into the cases.
struct Growth {
    std::string name;
    std::size_t small, large;
    double workRatio;
};

// A run with --exact and the same run without it; indexes into the cases.
struct ExactPair {
    std::size_t without, with;
};

std::vector<Case> MakeCases(const fs::path& binDir, const fs::path& examplesDir, const fs::path& outDir,
                            std::vector<Growth>& growth, std::vector<ExactPair>& exactPairs) {
    std::vector<Case> cases;
    for (const ProgramExample& e : kExamples) {
        const std::string stem = fs::path(e.example).stem().string();
        for (const char* extension : {"png", "svg", "pdf", "csv", "xlsx", "html"}) {
            cases.push_back(SavingCase(stem + " -> " + extension, binDir / e.program, examplesDir / e.example,
                                       outDir / (stem + "." + extension)));
        }
    }
    struct Sized {
        const char* program;
        const char* unit;
        int small, large;
        std::string (*input)(int);
    };
    for (const Sized& s :
         {Sized{"funcplot", "columns", 50, 600, FuncplotInput}, Sized{"tableplot", "points", 2, 50, TableplotInput}}) {
        Growth g{std::string(s.program) + " " + std::to_string(s.large) + " against " + std::to_string(s.small) + " " +
                     s.unit,
                 0, 0, double(s.large) / s.small};
        for (int size : {s.small, s.large}) {
            const std::string name = std::string(s.program) + " " + std::to_string(size) + " " + s.unit;
            const std::string stem = std::string(s.program) + "-" + std::to_string(size);
            (size == s.small ? g.small : g.large) = cases.size();
            cases.push_back(SavingCase(name + " -> png", binDir / s.program, WriteInput(outDir, stem, s.input(size)),
                                       outDir / (stem + ".png")));
        }
        growth.push_back(g);
    }
    // Each --exact run beside the same example's run without it, above.
    for (const ProgramExample& e : kExactExamples) {
        const std::string stem = fs::path(e.example).stem().string();
        for (const char* extension : {"png", "csv"}) {
            const std::string without = stem + " -> " + extension;
            const auto plain =
                std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == without; });
            if (plain == cases.end()) continue;
            exactPairs.push_back({static_cast<std::size_t>(plain - cases.begin()), cases.size()});
            cases.push_back(SavingCase(stem + " --exact -> " + extension, binDir / e.program, examplesDir / e.example,
                                       outDir / (stem + "-exact." + extension), {"--exact"}));
        }
    }
    return cases;
}

// A run that fails or saves nothing would time the wrong thing.
bool CheckCase(const Case& c) {
    const RunResult r = RunOnce(c);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "whole_runs: %s exited with %d\n", c.name.c_str(), r.exitCode);
        return false;
    }
    std::error_code error;
    if (!c.saveFile.empty() && fs::file_size(c.saveFile, error) == 0) {
        std::fprintf(stderr, "whole_runs: %s saved no chart\n", c.name.c_str());
        return false;
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintTable(const std::vector<Case>& cases, const std::vector<Growth>& growth,
                const std::vector<ExactPair>& exactPairs, int rounds, long floorPeakKib) {
    std::printf(
        "Whole runs: medians of %d runs, each paired with a run of the floor just before it\n"
        "(floor: the C program int main(void) { return 0; }, dynamically linked)\n",
        rounds);
    std::printf("%-36s %-26s %-26s\n", "", "to a new file", "replacing that file");
    std::printf("%-36s %6s %8s %8s  %6s %8s %8s %9s  %-5s %s\n", "run", "ms", "floor ms", "x floor", "ms", "floor ms",
                "x floor", "peak MiB", "<= 2x", "<= 4 MiB");
    for (const Case& c : cases) {
        const double ms = Median(c.milliseconds);
        const double floorMs = Median(c.floorMilliseconds);
        const double replacingMs = Median(c.replacingMilliseconds);
        const double replacingFloorMs = Median(c.replacingFloorMilliseconds);
        const double ratio = ms / floorMs;
        const double replacingRatio = replacingMs / replacingFloorMs;
        std::printf("%-36s %6.2f %8.2f %8.2f  %6.2f %8.2f %8.2f %9.2f  %-5s %s\n", c.name.c_str(), ms, floorMs, ratio,
                    replacingMs, replacingFloorMs, replacingRatio, c.peakKib / 1024.0,
                    ratio <= kFloorRatioAim && replacingRatio <= kFloorRatioAim ? "yes"
                    : ratio <= kFloorRatioAim                                   ? "new"
                                                                                : "no",
                    c.peakKib <= kPeakKibAim ? "yes" : "no");
    }
    std::printf("%-36s %6s %8s %8s  %6s %8s %8s %9.2f\n", "floor", "", "", "", "", "", "", floorPeakKib / 1024.0);
    std::printf("(<= 2x: yes for both ways, new for a new file only)\n");
    std::printf("\nGrowth with the work (whole runs, and the cost above the floor):\n");
    for (const Growth& g : growth) {
        const Case& small = cases[g.small];
        const Case& large = cases[g.large];
        const double whole = Median(large.milliseconds) / Median(small.milliseconds);
        const double above = (Median(large.milliseconds) - Median(large.floorMilliseconds)) /
                             (Median(small.milliseconds) - Median(small.floorMilliseconds));
        std::printf("%-36s x%.2f whole, x%.2f above the floor, work x%.0f: %s\n", g.name.c_str(), whole, above,
                    g.workRatio, above <= g.workRatio ? "no faster than the work" : "faster than the work");
    }
    std::printf("\nThe cost of --exact (to a new file, against the same run without it):\n");
    for (const ExactPair& p : exactPairs) {
        const double ratio = Median(cases[p.with].milliseconds) / Median(cases[p.without].milliseconds);
        std::printf("%-40s x%.2f  <= %.0fx: %s\n", cases[p.with].name.c_str(), ratio, kExactRatioAim,
                    ratio <= kExactRatioAim ? "yes" : "no");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: whole_runs BIN_DIR EXAMPLES_DIR FLOOR [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc == 5 ? std::atoi(argv[4]) : kDefaultRounds;
    if (rounds < kMinimumRounds) {
        std::fprintf(stderr, "whole_runs: ROUNDS must be at least %d\n", kMinimumRounds);
        return 2;
    }
    char outTemplate[] = "/tmp/practicum-bench-XXXXXX";
    if (mkdtemp(outTemplate) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path outDir = outTemplate;
    std::vector<Growth> growth;
    std::vector<ExactPair> exactPairs;
    std::vector<Case> cases = MakeCases(argv[1], argv[2], outDir, growth, exactPairs);
    const Case floor{"floor", {argv[3]}, "/dev/null", "", {}, {}, {}, {}, 0};

    bool usable = CheckCase(floor);  // the checking runs also warm the caches
    for (const Case& c : cases) usable = CheckCase(c) && usable;
    if (!usable) {
        fs::remove_all(outDir);
        return 1;
    }
    long floorPeakKib = 0;
    // Each round starts one case further on, so no case always follows the
    // same one.
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(round + k) % cases.size()];
            fs::remove(c.saveFile);
            for (const bool replacing : {false, true}) {
                const RunResult before = RunOnce(floor);
                const RunResult r = RunOnce(c);
                if (r.exitCode != 0 || before.exitCode != 0) {
                    std::fprintf(stderr, "whole_runs: %s exited with %d\n", c.name.c_str(), r.exitCode);
                    fs::remove_all(outDir);
                    return 1;
                }
                (replacing ? c.replacingFloorMilliseconds : c.floorMilliseconds).push_back(before.milliseconds);
                (replacing ? c.replacingMilliseconds : c.milliseconds).push_back(r.milliseconds);
                c.peakKib = std::max(c.peakKib, r.maxRssKib);
                floorPeakKib = std::max(floorPeakKib, before.maxRssKib);
            }
        }
    }
    fs::remove_all(outDir);
    PrintTable(cases, growth, exactPairs, rounds, floorPeakKib);
    return 0;
}
