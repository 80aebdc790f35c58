// Standard output's buffer under the Break: a child process writes through
// the terminal's buffer into a pipe the test holds, and Ctrl+C comes (as
// SIGINT) while the buffer waits or while its flush is stuck on the full
// pipe. What reaches the pipe is the text once, in order, then "^C".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "terminal/terminal.h"

namespace {

using namespace std::chrono_literals;

// Numbered lines, so that a repeated or lost piece shows where it is.
std::string NumberedText(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) text += "line " + std::to_string(line) + "\n";
    text.resize(size);
    return text;
}

// The state letter of the process in /proc ('S' while it sleeps in a call).
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// Polls the condition until it holds; false after a long patience, which
// guards against hangs only.
template <typename Condition>
bool AwaitCondition(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// A child that writes the text through the terminal's buffer in pieces of
// 100 bytes, with standard output a pipe of one page, then flushes when told
// to and waits; the test sends it a signal once it sleeps: in a flush, on
// the full pipe, or before any, with the text still in the buffer.
class Writer {
public:
    Writer(const std::string& text, bool flushFirst) {
        int out[2], go[2];
        if (pipe(out) != 0 || pipe(go) != 0) std::abort();
        fcntl(out[1], F_SETPIPE_SZ, 4096);
        child_ = fork();
        if (child_ == 0) {
            const int nothing = open("/dev/null", O_RDONLY);
            dup2(nothing, STDIN_FILENO);  // never a terminal to put in raw mode
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(go[1]);
            terminal::Start();
            for (std::size_t at = 0; at < text.size(); at += 100) terminal::Write(text.substr(at, 100));
            if (flushFirst) terminal::Flush();
            char byte;
            (void)!read(go[0], &byte, 1);  // the signal comes first
            _exit(0);
        }
        close(out[1]);
        close(go[0]);
        output_ = out[0];
        hold_ = go[1];
        const bool asleep = AwaitCondition([&] {
            int queued = 0;
            ioctl(output_, FIONREAD, &queued);
            return (!flushFirst || queued == 4096) && ProcessState(child_) == 'S';
        });
        EXPECT_TRUE(asleep) << "the child never came to wait";
    }
    ~Writer() {
        if (!ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(output_);
        close(hold_);
    }

    void Send(int signal) { kill(child_, signal); }
    // Whether the child has ended, without reading its output.
    bool Ended() {
        if (!ended_ && waitpid(child_, &status_, WNOHANG) == child_) ended_ = true;
        return ended_;
    }
    // Everything the pipe got, to its end.
    std::string Output() {
        std::string output;
        char buffer[4096];
        for (ssize_t got; (got = read(output_, buffer, sizeof buffer)) > 0;) output.append(buffer, got);
        return output;
    }
    // Its exit code (128 + signal for a signal) once it has ended.
    int ExitCode() {
        while (!Ended()) std::this_thread::sleep_for(2ms);
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

private:
    pid_t child_ = -1;
    int output_ = -1;
    int hold_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

TEST(OutputBuffer, TheBreakWritesWhatWasBufferedOnceAndInOrder) {
    const struct {
        const char* what;
        std::size_t size;
        bool flushFirst;
        bool allBuffered;  // the whole text was in the buffer at the Break
    } cases[] = {
        {"the buffer holds the text", 3000, false, true},
        {"a flush stuck on the full pipe", 8000, true, true},
        {"a flush of the whole buffer stuck", 8192, true, true},
        {"text beyond the buffer, a flush stuck", 20000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = NumberedText(c.size);
        Writer writer(text, c.flushFirst);
        writer.Send(SIGINT);
        const std::string output = writer.Output();
        EXPECT_EQ(writer.ExitCode(), terminal::kBreakExitCode);
        ASSERT_TRUE(output.ends_with("^C\n"))
            << output.substr(output.size() - std::min<std::size_t>(output.size(), 40));
        const std::string written = output.substr(0, output.size() - 3);
        // The text up to where the Break took it, never a byte twice: all of
        // it when it was all in the buffer; else the buffer's first flush
        // carried on past what the pipe took before the Break.
        if (c.allBuffered) {
            EXPECT_EQ(written.size(), text.size());
        } else {
            EXPECT_GT(written.size(), 4096u);
        }
        EXPECT_TRUE(text.starts_with(written))
            << "first difference at byte "
            << std::mismatch(written.begin(), written.end(), text.begin(), text.end()).first - written.begin();
    }
}

// A signal that ends the program at once (no flush) does so even while the
// flush waits for a pipe nobody reads: the wait holds no signal back.
TEST(OutputBuffer, AnEndingSignalActsWhileTheFlushWaits) {
    const std::string text = NumberedText(8000);
    Writer writer(text, true);
    writer.Send(SIGTERM);
    EXPECT_TRUE(AwaitCondition([&] { return writer.Ended(); })) << "the signal waited for the pipe";
    EXPECT_EQ(writer.Output(), text.substr(0, 4096));
    EXPECT_EQ(writer.ExitCode(), 128 + SIGTERM);
}

}  // namespace
