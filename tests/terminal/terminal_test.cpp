// The console at a real terminal: a pseudo-terminal plays the keyboard and
// the screen, and the tests read what the program echoed, what the screen
// shows, and how the terminal was left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "program_run.h"
#include "pty_session.h"
#include "terminal/terminal.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyScene;
using testing_support::PtySession;
using testing_support::ScreenRows;
using testing_support::TemporaryFolder;

PtyScene Probe(std::string program = "console_probe", std::vector<std::string> args = {}) {
    PtyScene scene;
    scene.program = std::move(program);
    scene.args = std::move(args);
    return scene;
}

// The path of a file in the test's folder.
std::string In(const TemporaryFolder& folder, const std::string& name) { return (folder.path() / name).string(); }

// Whether every line end on the screen is CR LF: a bare LF leaves the next
// line starting in mid-row.
bool EveryLineEndsAtColumnZero(const std::string& screen) {
    for (std::size_t at = screen.find('\n'); at != std::string::npos; at = screen.find('\n', at + 1)) {
        if (at == 0 || screen[at - 1] != '\r') return false;
    }
    return true;
}

std::string Typed(std::string text) {
    for (char& c : text) c = c == '\n' ? '\r' : c;
    return text;
}

TEST(Terminal, EditingKeysShapeTheLine) {
    PtySession run(Probe());
    run.Type("5\r");
    run.Type(
        "12\x7f"
        "3\r");  // Backspace deletes one character
    run.Type(
        "47\b"
        "6\r");                 // so does Ctrl+H, the Backspace of other terminals
    run.Type("99\x1b", 150ms);  // a lone Esc clears the whole line
    run.Type("5\r");
    run.Type(
        "88\x1b"
        "6\r");  // Esc with a key in the same read is Alt+6: ignored
    run.Type(
        "4\x1b[D\x1bOA"
        "2\x01\r");  // cursor keys and Ctrl+A do not enter the line
    run.Type("x");   // the key that closes the chart
    EXPECT_EQ(run.Finish(), 0);
    const std::string& screen = run.Screen();
    for (const char* shown : {"[13.00]\r\n", "[46.00]\r\n", "[5.00]\r\n", "[88.00]\r\n", "[42.00]\r\n", "конец"}) {
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
    }
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(Terminal, FunctionKeyClosesTheWaitWhole) {
    PtySession run(Probe());
    run.Type("1\r");
    run.Type(
        "\x1b[15~"
        "7\r");            // F5 ends at its "~": the 7 right after it is typed
    run.Type("\x1b[15~");  // F5: its whole sequence is one key
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("[7.00]"), std::string::npos) << run.Screen();
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(Terminal, CtrlCIsTheBreak) {
    const struct {
        const char* what;
        bool inputPiped;
        bool echoControl;
        const char* before;
    } cases[] = {
        {"during a read", false, false, ""},
        {"during the key wait", false, false, "0\r"},
        {"after a cut character", false, false, "3\xd0"},
        // Input piped: the terminal is cooked and Ctrl+C arrives as a signal.
        {"with piped input", true, false, ""},
        // ... and where the terminal echoes it as "^C" itself, once only.
        {"with piped input, echoed by the terminal", true, true, ""},
        {"during a read, echo of control keys on", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyScene scene = Probe();
        scene.inputPiped = c.inputPiped;
        scene.keepInputOpen = true;
        scene.echoControl = c.echoControl;
        PtySession run(scene);
        ASSERT_TRUE(run.PlayUntilShown("n="));
        run.Type(c.before, 100ms);
        run.Type("\x03");
        EXPECT_EQ(run.Finish(), 255);
        const std::string& screen = run.Screen();
        EXPECT_TRUE(screen.ends_with("^C\r\n")) << testing::PrintToString(screen);
        EXPECT_EQ(screen.find("^C"), screen.rfind("^C")) << testing::PrintToString(screen);
        EXPECT_EQ(screen.find("Runtime error"), std::string::npos);
        EXPECT_TRUE(run.TerminalRestored());
    }
}

// The width is read again after the window is resized (the editor's
// erasing at each width is tested in-process).
TEST(Terminal, TheEditorFollowsAResizeOfTheWindow) {
    // The prompt takes 17 columns: at 20 the answer wraps after 3 characters.
    const std::string prompt = "Сколько чисел: n=";
    PtyScene scene = Probe();
    scene.columns = 80;
    PtySession run(scene);
    ASSERT_TRUE(run.PlayUntilShown("n="));
    run.Resize(24, 20);
    run.Type("0000000001" + std::string(8, '\x7f'), 200ms);
    const std::vector<std::string> rows = ScreenRows(run.Screen(), 24, 20);
    EXPECT_EQ(rows[0], prompt + "00");
    EXPECT_EQ(rows[1], "");
}

TEST(Terminal, EveryLineEndsAtColumnZero) {
    TemporaryFolder folder;
    const struct {
        const char* what;
        PtyScene scene;
        std::string typed;
        int exitCode;
    } cases[] = {
        {"--help", Probe("curvefit", {"--help"}), "", 0},
        {"--version", Probe("curvefit", {"--version"}), "", 0},
        {"a bad argument", Probe("curvefit", {"--bogus"}), "", 2},
        {"a file that cannot be used", Probe("screen_probe", {"--save", In(folder, "none/chart.png")}), "", 2},
        {"curvefit", Probe("curvefit", {"--save", In(folder, "c.svg")}), "5\n1 2 3 4 5\n3 5 7 9 11\n", 0},
        {"curvefit refusing", Probe("curvefit", {"--save", In(folder, "r.svg")}), "2\n1 -2\n3 4\n", 0},
        {"bvpsolve", Probe("bvpsolve", {"--save", In(folder, "b.svg")}), "0 0 2\n1 0 0\n1 0 1\n0 1\n0.25\n", 0},
        {"ivpsolve", Probe("ivpsolve", {"--save", In(folder, "i.svg")}), "0 1\n0.1\n0\n", 0},
        {"tableplot", Probe("tableplot", {"--save", In(folder, "t.svg")}), "400 300 7 5 5\n0 1 2 3 4\n0 1 4 9 16\n", 0},
        {"funcplot", Probe("funcplot", {"--save", In(folder, "f.svg")}), "400 300 7 5\n0 6.28\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession run(c.scene);
        for (std::size_t at = 0; at < c.typed.size();) {
            const std::size_t end = c.typed.find('\n', at) + 1;
            run.Type(Typed(c.typed.substr(at, end - at)));
            at = end;
        }
        EXPECT_EQ(run.Finish(), c.exitCode) << run.Screen();
        EXPECT_NE(run.Screen().find('\n'), std::string::npos);
        EXPECT_TRUE(EveryLineEndsAtColumnZero(run.Screen())) << testing::PrintToString(run.Screen());
        EXPECT_TRUE(run.TerminalRestored());
    }
}

TEST(Terminal, WithOutputRedirectedTheEchoAndThePromptsStayOnTheTerminal) {
    TemporaryFolder folder;  // --save: no word on standard error that no chart can be shown
    PtyScene scene = Probe("console_probe", {"--save", In(folder, "chart.svg")});
    scene.output = PtyScene::Output::pipe;
    PtySession run(scene);
    ASSERT_TRUE(run.PlayUntilShown("n="));
    run.Type("1\r");
    run.Type("2.57\x7f\r");
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.PipedOutput(), "Сколько чисел: n=Введите числа\n[2.50]\nконец\n");
    const std::vector<std::string> rows = ScreenRows(run.Screen(), 24, 80);
    EXPECT_EQ(rows[0], "Сколько чисел: n=1");
    EXPECT_EQ(rows[1], "Введите числа");
    EXPECT_EQ(rows[2], "2.5");
    EXPECT_EQ(rows[3], "[2.50]");
    EXPECT_EQ(rows[4], "конец");
    EXPECT_TRUE(EveryLineEndsAtColumnZero(run.Screen()));
    EXPECT_TRUE(run.TerminalRestored());
}

// A CP866 Russian locale made in the folder, outside the system's; the
// settings that choose it, or nothing when localedef cannot make it.
std::vector<std::string> Cp866Locale(const TemporaryFolder& folder) {
    const std::string make = "localedef -i ru_RU -f IBM866 " + In(folder, "ru_RU.IBM866") + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return {};
    return {"LOCPATH=" + folder.path().string(), "LC_ALL=ru_RU.IBM866"};
}

TEST(Terminal, TypedCharactersEchoAsTypedUnderACp866Locale) {
    TemporaryFolder folder;
    PtyScene scene = Probe();
    scene.environment = Cp866Locale(folder);
    if (scene.environment.empty()) GTEST_SKIP() << "localedef cannot make ru_RU.IBM866";
    PtySession run(scene);
    run.Type("1\r");
    run.Type("7\x86\x86\x7f\x7f\r");  // 7, two CP866 letters Ж, erased one byte each
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("7\x86\x86"), std::string::npos) << testing::PrintToString(run.Screen());
    EXPECT_NE(run.Screen().find("[7.00]"), std::string::npos);
}

TEST(Terminal, ASavingRunDoesNotWaitForAKey) {
    TemporaryFolder folder;
    PtySession run(Probe("screen_probe", {"--save", In(folder, "chart.svg")}));
    run.Type("1\r");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.Screen().find("конец"), std::string::npos) << run.Screen();
    EXPECT_TRUE(run.TerminalRestored());
}

// A trapped division by zero, while the chart is open. (A typed number that
// is refused is asked for again: no run-time error at the keyboard.)
TEST(Terminal, RunTimeErrorRestoresTheTerminal) {
    TemporaryFolder folder;
    PtySession fault(Probe("screen_probe", {"--save", In(folder, "fault.svg")}));
    fault.Type("3\r");
    fault.Type("0\r");
    EXPECT_EQ(fault.Finish(), 200);
    EXPECT_NE(fault.Screen().find("Runtime error 200 at "), std::string::npos) << fault.Screen();
    EXPECT_TRUE(fault.TerminalRestored());
}

TEST(Terminal, ABrokenOutputPipeStillRestoresTheTerminal) {
    PtyScene scene = Probe();
    scene.output = PtyScene::Output::brokenPipe;
    PtySession run(scene);
    run.Type("2\r");
    EXPECT_NE(run.Finish(), -1) << "the program did not end";
    EXPECT_TRUE(run.TerminalRestored());
}

// Every signal that ends a process, while a number is typed in raw mode:
// the terminal is put back before the signal ends the program.
TEST(Terminal, EverySignalThatEndsTheProgramLeavesTheTerminalAsItWas) {
    // Two of the real-time signals: the emulator of the arm64 build cannot
    // send the last ones.
    const int signals[] = {SIGHUP,  SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2,  SIGALRM,      SIGVTALRM,
                           SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO,   SIGRTMIN, SIGRTMIN + 15};
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        PtySession run(Probe());
        ASSERT_TRUE(run.PlayUntilShown("n="));
        run.Type("12");
        run.Kill(signal);
        EXPECT_EQ(run.Finish(), 128 + signal);
        EXPECT_TRUE(run.TerminalRestored());
    }
}

// As under nohup: a signal that was ignored when the program started does
// not end it.
TEST(Signals, OneIgnoredAtTheStartStaysIgnored) {
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
        signal(SIGHUP, SIG_IGN);
        testing_support::ExecBuiltProgram("console_probe", {});
    }
    close(input[0]);
    close(output[1]);
    std::string shown;
    char buffer[256];
    for (ssize_t got; shown.find("n=") == std::string::npos && (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    kill(child, SIGHUP);
    (void)!write(input[1], "1 2\n", 4);
    close(input[1]);
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(shown.ends_with("[2.00]\nконец\n")) << shown;
}

// TERM=dumb: no escape sequence at all, neither clearing the screen, nor
// erasing (backspaces do), nor asking the terminal whether it draws images.
TEST(Terminal, ADumbTerminalGetsNoEscapeSequences) {
    TemporaryFolder folder;  // --save: no word that no chart can be shown
    PtyScene scene = Probe("console_probe", {"--save", In(folder, "chart.svg")});
    scene.environment = {"TERM=dumb"};
    PtySession run(scene);
    run.Type("2\r");
    run.Type(
        "12\x7f"
        "3\r");
    run.Type("99\x1b", 150ms);  // a lone Esc clears the line
    run.Type("7\r");
    run.Type("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.Screen().find('\x1b'), std::string::npos) << testing::PrintToString(run.Screen());
    const std::vector<std::string> rows = ScreenRows(run.Screen(), 24, 80);
    EXPECT_EQ(rows[0], "Сколько чисел: n=2");
    EXPECT_EQ(rows[2], "13");
    EXPECT_EQ(rows[3], "[13.00]");
    EXPECT_EQ(rows[4], "7");
    EXPECT_EQ(rows[5], "[7.00]");

    PtyScene chart = Probe("screen_probe");
    chart.environment = {"TERM=dumb"};
    PtySession image(chart);
    image.Type("1\r");
    EXPECT_EQ(image.Finish(), 1) << "no way to show the chart";
    EXPECT_EQ(image.Screen().find('\x1b'), std::string::npos) << testing::PrintToString(image.Screen());
}

TEST(ConsoleMessages, RunTimeErrorLocationIsTheSameOnEveryRun) {
    TemporaryFolder folder;
    const struct {
        const char* program;
        const char* input;
        std::vector<std::string> args;
    } cases[] = {
        {"console_probe", "1 1,5\n", {}},                                 // a malformed number
        {"screen_probe", "3\n0\n", {"--save", In(folder, "chart.svg")}},  // a trapped division
    };
    for (const auto& c : cases) {
        std::vector<std::string> messages;
        for (int run = 0; run < 2; ++run) {
            const std::string output = testing_support::RunProgramWithArgs(c.program, c.input, c.args).output;
            messages.push_back(output.substr(output.find("Runtime error")));
        }
        EXPECT_EQ(messages[0], messages[1]) << c.program;
    }
}

TEST(ConsoleMessages, StandardErrorIsInTheLocalesCodeSet) {
    TemporaryFolder folder;
    const std::vector<std::string> cp866 = Cp866Locale(folder);
    if (cp866.empty()) GTEST_SKIP() << "localedef cannot make ru_RU.IBM866";
    // The argument "--Ж" typed in CP866 comes back as it was; the quotes
    // around it are not in CP866 and become "?".
    const auto run = testing_support::RunProgramWithArgs("console_probe", "", {"--\x86"}, 20, cp866);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors,
              "console_probe: \xad\xa5\xa8\xa7\xa2\xa5\xe1\xe2\xad\xeb\xa9 \xa0\xe0\xa3\xe3\xac\xa5\xad\xe2 "
              "?--\x86?\n\x91\xaf\xe0\xa0\xa2\xaa\xa0: console_probe --help\n");
}

TEST(ConsoleMessages, ADumbTerminalIsNotAskedAndTheRunEndsBeforeTheFirstPrompt) {
    PtyScene scene = Probe("screen_probe");
    scene.environment = {"TERM=dumb"};
    PtySession run(scene);
    EXPECT_EQ(run.Finish(), 1);
    const std::string& screen = run.Screen();
    EXPECT_NE(screen.find("screen_probe: график показать нечем: "), std::string::npos) << screen;
    EXPECT_EQ(screen.find("рисую"), std::string::npos);
    // Neither the graphics queries nor any other sequence.
    EXPECT_EQ(screen.find('\x1b'), std::string::npos) << testing::PrintToString(screen);
    EXPECT_TRUE(run.TerminalRestored());
}

TEST(ConsoleMessages, AFileNotWrittenSaysWhyInRussian) {
    TemporaryFolder folder;
    std::filesystem::create_directory(In(folder, "folder.png"));
    std::filesystem::create_directory(In(folder, "locked"));
    chmod(In(folder, "locked").c_str(), 0555);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {In(folder, "none/chart.png"), "нет такой папки"},
        {In(folder, "folder.png"), "это папка, а не файл"},
        {In(folder, "locked/chart.png"), "доступ запрещён"},
    };
    for (const auto& c : cases) {
        if (geteuid() == 0 && c.path.find("locked") != std::string::npos) continue;  // root writes anywhere
        const auto run = testing_support::RunProgramWithArgs("screen_probe", "1\n", {"--save", c.path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors, "screen_probe: график нельзя записать в файл «" + c.path + "»: " + c.reason +
                                  "\nСправка: screen_probe --help\n");
    }
}

// Only a locale that may use another code set than UTF-8 or ASCII is loaded;
// a wrong "no" would leave a CP866 terminal with UTF-8 text.
TEST(LocaleNames, OnlyThoseThatMayNameAnotherCodeSetAreLoaded) {
    const struct {
        const char* name;
        bool load;
    } cases[] = {
        {"", false},
        {"C", false},
        {"POSIX", false},
        {"C.UTF-8", false},
        {"en_US.utf8", false},
        {"ru_RU.UTF-8@euro", false},
        {"ru_RU.Utf_8", false},
        {"ru_RU.IBM866", true},
        {"ru_RU.CP866", true},
        {"ru_RU", true},
        {"russian", true},
        {"ru_RU.KOI8-R", true},
        {"ru_RU.UTF-16", true},
        {"ru_RU.utf8x", true},
        {"C.", true},
    };
    for (const auto& c : cases) EXPECT_EQ(terminal::LocaleNeedsLoading(c.name), c.load) << c.name;
}

}  // namespace
