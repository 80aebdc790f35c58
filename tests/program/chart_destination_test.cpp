// Where the chart will go is known before the first question: whole runs
// without --save, input and output piped, where no display takes a
// connection. Each ends at start-up with exit code 1 and one Russian line on
// standard error that says what to do, having asked nothing. (The terminal
// that is asked, and the display that listens, are the terminal image and
// window tests'.)
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_list.h"
#include "program_run.h"
#include "pty_session.h"
#include "terminal/escape_sequences.h"
#include "test_files.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgramWithArgs;

const std::string kAdvice =
    "укажите --save ФАЙЛ.png, запустите программу в графическом сеансе или в терминале, который рисует "
    "изображения";

std::string NoChartLine(const std::string& program) { return program + ": график показать нечем: " + kAdvice + "\n"; }

// An X display number nothing serves: neither its socket file nor its
// abstract name exists.
int UnusedDisplayNumber() {
    std::ifstream table("/proc/net/unix");
    const std::string sockets((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    for (int n = 63990;; ++n) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        if (!std::filesystem::exists(path) && sockets.find("@" + path + "\n") == std::string::npos) return n;
    }
}

// A loopback TCP port held bound but not listening: a connection there is
// refused.
class RefusingPort {
public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

TEST(ChartDestination, NoDisplayThatListensEndsTheRunAtStartUp) {
    const testing_support::TemporaryFolder runtime;
    const RefusingPort port;
    ASSERT_GT(port.Port(), 6000);
    const struct {
        const char* what;
        std::vector<std::string> environment;
    } cases[] = {
        {"no display", {}},
        {"an X display with no socket", {"DISPLAY=:" + std::to_string(UnusedDisplayNumber())}},
        {"an X display over TCP that refuses", {"DISPLAY=127.0.0.1:" + std::to_string(port.Port() - 6000)}},
        {"an X display name that is none", {"DISPLAY=nonsense"}},
        {"a Wayland display with no socket",
         {"WAYLAND_DISPLAY=practicum-none", "XDG_RUNTIME_DIR=" + runtime.path().string()}},
        {"a Wayland display without a runtime folder", {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR="}},
        {"a dumb terminal named, output piped", {"TERM=dumb"}},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgramWithArgs("screen_probe", "1\n", {}, 20, c.environment);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.output, "") << c.what << ": nothing of the dialogue runs";
        EXPECT_EQ(run.errors, NoChartLine("screen_probe")) << c.what;
    }
}

// One example's input of the program (the runs never read it).
std::string ExampleOf(const std::string& program) {
    for (const auto& example : std::filesystem::directory_iterator(PRACTICUM_SOURCE_DIR "/examples")) {
        if (example.path().filename().string().starts_with(program + "-")) {
            return testing_support::ReadFile(example.path());
        }
    }
    ADD_FAILURE() << "no example of " << program;
    return "";
}

TEST(ChartDestination, EveryProgramEndsBeforeItsFirstQuestion) {
    for (const std::string_view name : testing_support::kPrograms) {
        const std::string program(name);
        const ProgramRun run = RunProgramWithArgs(program, ExampleOf(program), {});
        EXPECT_EQ(run.exitCode, 1) << program;
        EXPECT_EQ(run.output, "") << program << ": no question asked";
        EXPECT_EQ(run.errors, NoChartLine(program)) << program;
    }
}

// At a terminal that answers the graphics queries without offering images:
// asked once, at start-up, and the first question never comes. The line is
// broken between words at the terminal's width (a narrow one here).
TEST(ChartDestination, AtATerminalWithoutImagesEveryProgramEndsBeforeItsFirstQuestion) {
    constexpr int kColumns = 40;
    for (const std::string_view name : testing_support::kPrograms) {
        const std::string program(name);
        testing_support::PtyScene scene;
        scene.program = program;
        scene.columns = kColumns;
        scene.answer = [](const std::string& screen) {
            return screen.ends_with(terminal::escape::kAttributesRequest) ? "\x1b[?62;22c" : "";
        };
        testing_support::PtySession run(scene);
        EXPECT_EQ(run.Finish(), 1) << program;
        const std::string& screen = run.Screen();
        const std::size_t query = screen.find(terminal::escape::kGraphicsQuery);
        EXPECT_NE(query, std::string::npos) << program;
        const std::string after = screen.substr(query + terminal::escape::kGraphicsQuery.size() +
                                                terminal::escape::kAttributesRequest.size());
        EXPECT_EQ(testing_support::WordsOf(testing_support::ScreenRows(after, scene.rows, kColumns)),
                  testing_support::WordsOf(NoChartLine(program)))
            << program << ": nothing but the line after the queries, no word split across rows:\n"
            << after;
        EXPECT_TRUE(after.ends_with("\r\n")) << program;
        EXPECT_TRUE(run.TerminalRestored()) << program;
    }
}

}  // namespace
