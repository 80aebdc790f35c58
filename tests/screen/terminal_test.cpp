// The console at a real terminal: a pseudo-terminal plays the keyboard, and
// the tests read what the program echoed and how the terminal was left.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

using namespace std::chrono_literals;

// One run of a probe program on a pseudo-terminal (console_probe unless
// another program and its arguments are named). With brokenOutput, standard
// output is a pipe whose reader has gone, as in "program | head -1" once
// head has ended.
class PtyRun {
public:
    explicit PtyRun(const std::string& name = "console_probe", const std::vector<std::string>& args = {},
                    bool brokenOutput = false) {
        int output[2] = {-1, -1};
        if (brokenOutput && pipe(output) != 0) ADD_FAILURE() << "pipe failed";
        termios settings = testing_support::CookedTerminalSettings();
        winsize size{24, 80, 0, 0};
        pid_ = forkpty(&master_, nullptr, &settings, &size);
        if (pid_ == 0) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
            if (brokenOutput) {
                dup2(output[1], STDOUT_FILENO);
                close(output[0]);
                close(output[1]);
            }
            testing_support::ExecBuiltProgram(name, args);
        }
        for (int fd : output) {
            if (fd >= 0) close(fd);
        }
        tcgetattr(master_, &before_);
    }
    ~PtyRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }

    // Types the keys and gives the program a moment to take them.
    void Type(const std::string& keys, std::chrono::milliseconds pause = 60ms) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        std::this_thread::sleep_for(pause);
        Drain();
    }

    // Waits for the end (at most a few seconds) and returns the exit code.
    int Finish() {
        for (int i = 0; i < 500; ++i) {
            Drain();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                Drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    // Whether the terminal is as it was before the program started.
    bool TerminalRestored() {
        termios after{};
        tcgetattr(master_, &after);
        return testing_support::SameTerminalMode(after, before_);
    }

    const std::string& Screen() const { return screen_; }

private:
    void Drain() {
        char buffer[4096];
        pollfd fd{master_, POLLIN, 0};
        while (poll(&fd, 1, 20) > 0) {
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            screen_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    termios before_{};
    std::string screen_;
};

TEST(Terminal, EditingKeysShapeTheLine) {
    PtyRun run;
    run.Type("4\r");
    run.Type("12\x7f" "3\r");           // Backspace deletes one character
    run.Type("99\x1b", 150ms);          // a lone Esc clears the whole line
    run.Type("5\r");
    run.Type("88\x1b" "6\r");            // so does Esc with a key right behind it
    run.Type("4\x1b[D\x1bOA" "2\x01\r");  // cursor keys and Ctrl+A do not enter the line
    run.Type("x");                      // the key that closes the chart
    EXPECT_EQ(run.Finish(), 0);
    const std::string& screen = run.Screen();
    EXPECT_NE(screen.find("[13.00]\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[5.00]\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[6.00]\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[42.00]\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("12\b \b3\r\n"), std::string::npos) << "echo of the edited line";
    EXPECT_NE(screen.find("конец"), std::string::npos);
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(Terminal, LineHoldsAtMost126CharactersAndCyrillicErasesWhole) {
    PtyRun run;
    run.Type("1\r");
    run.Type(std::string(130, '0') + "\r");
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    const std::string& screen = run.Screen();
    EXPECT_NE(screen.find(std::string(126, '0') + "\r\n"), std::string::npos);
    EXPECT_EQ(screen.find(std::string(127, '0')), std::string::npos);

    PtyRun cyrillic;
    cyrillic.Type("1\r");
    cyrillic.Type("7Жж\x7f\x7f\r");  // two Backspaces remove two letters, not four bytes
    cyrillic.Type("x");
    EXPECT_EQ(cyrillic.Finish(), 0);
    EXPECT_NE(cyrillic.Screen().find("[7.00]"), std::string::npos) << cyrillic.Screen();
}

TEST(Terminal, BackspaceErasesOneCharacterEvenAfterBytesThatAreNotUtf8) {
    // Two stray continuation bytes are two characters, each erased by one
    // Backspace; the third Backspace erases the 7.
    PtyRun run;
    run.Type("1\r");
    run.Type("7\x9d\x9d\x7f\x7f\x7f" "5\r");
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("[5.00]\r\n"), std::string::npos) << run.Screen();
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(Terminal, FunctionKeyClosesTheWaitWhole) {
    PtyRun run;
    run.Type("0\r");
    run.Type("\x1b[15~");  // F5: its whole sequence is one key
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(Terminal, CtrlCIsTheBreakDuringAReadAndDuringTheKeyWait) {
    for (const std::string& before : {std::string(""), std::string("0\r")}) {
        PtyRun run;
        run.Type(before);
        run.Type("\x03");
        EXPECT_EQ(run.Finish(), 255);
        EXPECT_NE(run.Screen().find("^C\r\n"), std::string::npos) << run.Screen();
        EXPECT_EQ(run.Screen().find("Runtime error"), std::string::npos);
        EXPECT_TRUE(run.TerminalRestored());
    }
}

TEST(Terminal, ASavingRunDoesNotWaitForAKey) {
    const std::string file = testing::TempDir() + "practicum-terminal-chart.svg";
    PtyRun run("screen_probe", {"--save", file});
    run.Type("1\r");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("конец"), std::string::npos) << run.Screen();
    EXPECT_TRUE(run.TerminalRestored());
    std::remove(file.c_str());
}

TEST(Terminal, RunTimeErrorRestoresTheTerminal) {
    PtyRun run;
    run.Type("1\r");
    run.Type("1,5\r");
    EXPECT_EQ(run.Finish(), 106);
    EXPECT_NE(run.Screen().find("Runtime error 106 at "), std::string::npos) << run.Screen();
    EXPECT_TRUE(run.TerminalRestored());

    // A trapped division by zero, while the chart is open.
    const std::string file = testing::TempDir() + "practicum-terminal-fault.svg";
    PtyRun fault("screen_probe", {"--save", file});
    fault.Type("3\r");
    fault.Type("0\r");
    EXPECT_EQ(fault.Finish(), 200);
    EXPECT_NE(fault.Screen().find("Runtime error 200 at "), std::string::npos) << fault.Screen();
    EXPECT_TRUE(fault.TerminalRestored());
    std::remove(file.c_str());
}

TEST(Terminal, ABrokenOutputPipeStillRestoresTheTerminal) {
    PtyRun run("console_probe", {}, true);
    run.Type("2\r");
    EXPECT_NE(run.Finish(), -1) << "the program did not end";
    EXPECT_TRUE(run.TerminalRestored());
}

}  // namespace
