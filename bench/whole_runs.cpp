// Times whole runs of the five programs against the floor program: each run
// is a fork and exec with the example file on stdin and the chart saved with
// --save; the cases take turns round by round so the machine's drift falls on
// all of them alike. Prints the median wall time, its ratio to the floor's and
// the peak resident memory of each case.
//   whole_runs BIN_DIR EXAMPLES_DIR FLOOR FLOOR_CXX [ROUNDS]
// FLOOR only starts and exits; FLOOR_CXX loads the C++ library too. Ratios
// are to FLOOR.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    {"curvefit", "curvefit-power.txt"},    {"bvpsolve", "bvpsolve-oscillation.txt"},
    {"ivpsolve", "ivpsolve-tenth-step.txt"}, {"tableplot", "tableplot-squares.txt"},
    {"funcplot", "funcplot-cos.txt"},
};

// The aim for every whole run.
constexpr double kFloorRatioAim = 2.0;
constexpr long kPeakKibAim = 8 * 1024;

struct Case {
    std::string name;
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string input;              // stdin; /dev/null for the floor
    std::string saveFile;           // empty for the floor
    std::vector<double> milliseconds;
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

std::vector<Case> MakeCases(const fs::path& binDir, const fs::path& examplesDir,
                            const fs::path& floor, const fs::path& floorCxx,
                            const fs::path& outDir) {
    std::vector<Case> cases;
    cases.push_back({"floor", {floor.string()}, "/dev/null", "", {}, 0});
    cases.push_back({"floor with C++ library", {floorCxx.string()}, "/dev/null", "", {}, 0});
    for (const ProgramExample& e : kExamples) {
        const std::string stem = fs::path(e.example).stem().string();
        for (const char* extension : {"png", "svg"}) {
            const std::string save = (outDir / (stem + "." + extension)).string();
            cases.push_back({stem + " -> " + extension,
                             {(binDir / e.program).string(), "--save", save},
                             (examplesDir / e.example).string(), save, {}, 0});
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

void PrintTable(const std::vector<Case>& cases, int rounds) {
    const double floorMs = Median(cases.front().milliseconds);
    std::printf("Whole runs: median wall time of %d alternating runs, peak resident memory\n",
                rounds);
    std::printf("%-26s %9s %8s %9s  %-9s %s\n", "run", "median ms", "x floor", "peak MiB",
                "<= 2x", "<= 8 MiB");
    for (const Case& c : cases) {
        const double ms = Median(c.milliseconds);
        const double ratio = ms / floorMs;
        std::printf("%-26s %9.2f %8.2f %9.2f  %-9s %s\n", c.name.c_str(), ms, ratio,
                    c.peakKib / 1024.0, ratio <= kFloorRatioAim ? "yes" : "no",
                    c.peakKib <= kPeakKibAim ? "yes" : "no");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: whole_runs BIN_DIR EXAMPLES_DIR FLOOR FLOOR_CXX [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc == 6 ? std::atoi(argv[5]) : 31;
    if (rounds < 1) {
        std::fprintf(stderr, "whole_runs: ROUNDS must be a positive number\n");
        return 2;
    }
    char outTemplate[] = "/tmp/practicum-bench-XXXXXX";
    if (mkdtemp(outTemplate) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path outDir = outTemplate;
    std::vector<Case> cases = MakeCases(argv[1], argv[2], argv[3], argv[4], outDir);

    bool usable = true;  // the checking runs also warm the caches
    for (const Case& c : cases) usable = CheckCase(c) && usable;
    if (!usable) {
        fs::remove_all(outDir);
        return 1;
    }
    // Each round starts one case further on, so no case always follows the
    // same one.
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(round + k) % cases.size()];
            const RunResult r = RunOnce(c);
            if (r.exitCode != 0) {
                std::fprintf(stderr, "whole_runs: %s exited with %d\n", c.name.c_str(), r.exitCode);
                fs::remove_all(outDir);
                return 1;
            }
            c.milliseconds.push_back(r.milliseconds);
            c.peakKib = std::max(c.peakKib, r.maxRssKib);
        }
    }
    fs::remove_all(outDir);
    PrintTable(cases, rounds);
    return 0;
}
