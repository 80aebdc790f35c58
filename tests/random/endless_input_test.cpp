// Input without line ends: a pipe that sends blanks or NUL bytes for ever
// (curvefit < /dev/zero) must not make a program hold all of it. The run
// reads 64 MB of NUL bytes or blanks before its dialogue and must peak at
// about the memory of the dialogue alone. 64 MB of digits are one token too
// long: the run ends with error 106 as soon as the limit is passed. Not in the sanitizer build, which
// keeps freed memory aside (up to 256 MB) to catch its later use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "program_run.h"
#include "test_files.h"

namespace {

struct Finished {
    int exitCode = -1;
    long peakKilobytes = 0;
};

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::write(fd, bytes.data(), bytes.size());
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Runs the program with --save to a temporary SVG, its output thrown away,
// on the blank repeated (in pieces, so this process never holds them all)
// and then the dialogue; reports how it ended and its peak resident memory
// (which counts from the fork, so this process must stay small).
Finished RunMeasured(const std::string& program, char blank, int megabytes, std::string_view dialogue) {
    ::signal(SIGPIPE, SIG_IGN);
    const testing_support::TemporaryFolder folder;
    const std::string svg = (folder.path() / "chart.svg").string();
    int toChild[2];
    if (::pipe(toChild) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::close(toChild[1]);
        testing_support::ExecBuiltProgram(program, {"--save", svg});
    }
    ::close(toChild[0]);
    const std::string piece(1 << 20, blank);
    for (int i = 0; i < megabytes; ++i) WriteAll(toChild[1], piece);
    WriteAll(toChild[1], dialogue);
    ::close(toChild[1]);
    Finished finished;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) == child) {
        finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        finished.peakKilobytes = usage.ru_maxrss;
    }
    return finished;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRACTICUM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PRACTICUM_ADDRESS_SANITIZER 1
#endif

TEST(EndlessInput, BlanksWithoutALineEndAreNotHeldInMemory) {
#ifdef PRACTICUM_ADDRESS_SANITIZER
    GTEST_SKIP() << "freed memory is held in quarantine in the sanitizer build";
#endif
    const std::string dialogue = "5\n1 2 3 4 5\n3 5 7 9 11\n";
    const Finished alone = RunMeasured("curvefit", ' ', 0, dialogue);
    ASSERT_EQ(alone.exitCode, 0);
    for (const char blank : {'\0', ' '}) {
        const Finished after = RunMeasured("curvefit", blank, 64, dialogue);
        EXPECT_EQ(after.exitCode, 0) << int(blank);
        EXPECT_LT(after.peakKilobytes, alone.peakKilobytes + 16 * 1024) << int(blank);
    }
    const Finished digits = RunMeasured("curvefit", '7', 64, dialogue);
    EXPECT_EQ(digits.exitCode, 106);
    EXPECT_LT(digits.peakKilobytes, alone.peakKilobytes + 16 * 1024);
}

}  // namespace
