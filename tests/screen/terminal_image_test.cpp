// The chart drawn inside the terminal: a pseudo-terminal plays a kitty
// terminal, a sixel terminal or one that answers nothing, and screen_probe
// runs on it (its input typed there or piped in). The image the program sends
// must decode to the very picture --save writes for the same input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<sixel.h>)
#include <sixel.h>
#endif

#include "program_run.h"
#include "sixel_encoder.h"
#include "surface.h"
#include "terminal_answers.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a run may take before the harness calls it hung; it guards
// against hangs only.
constexpr auto kPatience = 20s;
const std::string kNotInitialized = "BGI Error: Graphics not initialized (use InitGraph)";
const std::string kKittyOk = "\x1b_Gi=31;OK\x1b\\";

enum class Role { kitty, sixel, silent };

struct Scene {
    Role role = Role::kitty;
    bool inputPiped = false;   // standard input a pipe instead of the terminal
    bool outputPiped = false;  // standard output a pipe instead of the terminal
    std::string input = "1\n";
    std::vector<std::string> environment;  // NAME=value added to a plain xterm's
    std::string typedAhead;    // keys the terminal sends just before its answers
};

Scene MakeScene(Role role, bool inputPiped = false, std::vector<std::string> environment = {}) {
    Scene scene;
    scene.role = role;
    scene.inputPiped = inputPiped;
    scene.environment = std::move(environment);
    return scene;
}

Scene OutputPiped(Scene scene) {
    scene.outputPiped = true;
    return scene;
}

// screen_probe on a pseudo-terminal that is its controlling terminal and
// answers the graphics query as its role says.
class PlayedTerminal {
public:
    explicit PlayedTerminal(Scene scene) : scene_(std::move(scene)) {
        termios settings = testing_support::CookedTerminalSettings();
        winsize size{40, 120, 960, 640};
        int slave = -1;
        openpty(&master_, &slave, nullptr, &settings, &size);
        tcgetattr(master_, &before_);
        int input[2], output[2];
        pipe(input);
        pipe(output);
        pid_ = fork();
        if (pid_ == 0) Child(slave, input[0], output[1]);
        close(slave);
        close(input[0]);
        close(output[1]);
        pipeOutput_ = output[0];
        if (scene_.inputPiped) {
            (void)!write(input[1], scene_.input.data(), scene_.input.size());
        } else {
            std::string typed = scene_.input;
            for (char& c : typed) c = c == '\n' ? '\r' : c;
            Send(typed);
        }
        close(input[1]);
    }
    ~PlayedTerminal() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(pipeOutput_);
    }

    // Plays the terminal until the condition holds on what the program wrote
    // there; false when the program ended first or the patience ran out.
    bool PlayUntil(const std::function<bool(const std::string&)>& done) {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            Read(20);
            if (done(screen_)) return true;
            if (Ended()) return false;
        }
        return false;
    }

    // Plays on until the program ends; its exit code, or -1 after the
    // patience ran out.
    int Finish() {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            Read(10);
            if (Ended()) {
                Read(10);
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
            }
        }
        return -1;
    }

    bool Ended() {
        if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }

    void Send(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Whether the terminal's mode is as it was before the program started.
    bool TerminalRestored() {
        termios after{};
        tcgetattr(master_, &after);
        return testing_support::SameTerminalMode(after, before_);
    }

    // What the program wrote on the terminal, and on the output pipe.
    const std::string& Screen() const { return screen_; }
    const std::string& PipedOutput() const { return piped_; }

private:
    [[noreturn]] void Child(int slave, int input, int output) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(scene_.inputPiped ? input : slave, STDIN_FILENO);
        dup2(scene_.outputPiped ? output : slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY"}) unsetenv(name);
        setenv("TERM", "xterm-256color", 1);
        for (const std::string& setting : scene_.environment) {
            const std::size_t equals = setting.find('=');
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        testing_support::ExecBuiltProgram("screen_probe", {});
    }

    void Read(int timeoutMs) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {pipeOutput_, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) <= 0) return;
        char buffer[65536];
        if (fds[0].revents & POLLIN) {
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
            Answer();
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t got = read(pipeOutput_, buffer, sizeof buffer);
            if (got > 0) piped_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Answers each request once it has arrived whole, in the order sent.
    void Answer() {
        const std::size_t attributes = screen_.find(screen::kAttributesRequest);
        if (answered_ || attributes == std::string::npos) return;
        answered_ = true;
        std::string answer = scene_.typedAhead;
        switch (scene_.role) {
            case Role::kitty:
                answer += kKittyOk + "\x1b[?62;22c";
                break;
            case Role::sixel:
                answer += "\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\\x1b[?62;4c";
                break;
            case Role::silent:
                answer = scene_.typedAhead;
                break;
        }
        Send(answer);
    }

    Scene scene_;
    int master_ = -1;
    int pipeOutput_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    bool answered_ = false;
    int status_ = 0;
    termios before_{};
    std::string screen_;
    std::string piped_;
};

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The PNG that --save writes for the probe's input.
std::string SavedPng(const std::string& input) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("terminal_image_" + std::to_string(getpid()) + ".png");
    const auto run = testing_support::RunProgramWithArgs("screen_probe", input, {"--save", path.string()});
    EXPECT_EQ(run.exitCode, 0);
    std::string png = FileBytes(path);
    std::filesystem::remove(path);
    return png;
}

// The palette indexes of a PNG the file driver wrote (4-bit indexed, one
// IDAT, every row unfiltered), row by row.
std::vector<std::uint8_t> PngIndexes(const std::string& png) {
    std::string compressed;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = (std::uint8_t(png[at]) << 24) | (std::uint8_t(png[at + 1]) << 16) |
                                     (std::uint8_t(png[at + 2]) << 8) | std::uint8_t(png[at + 3]);
        if (png.compare(at + 4, 4, "IDAT") == 0) compressed += png.substr(at + 8, length);
        at += 12 + length;
    }
    const std::size_t rowBytes = 1 + screen::kSurfaceWidth / 2;
    std::string raw(rowBytes * screen::kSurfaceHeight, '\0');
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                         reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
              Z_OK);
    std::vector<std::uint8_t> indexes;
    for (int y = 0; y < screen::kSurfaceHeight; ++y) {
        for (int x = 0; x < screen::kSurfaceWidth; ++x) {
            const std::uint8_t pair = raw[y * rowBytes + 1 + x / 2];
            indexes.push_back(x % 2 == 0 ? pair >> 4 : pair & 15);
        }
    }
    return indexes;
}

std::string Base64Decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}

// The PNG inside the kitty graphics chunks on the screen, from the chunk
// with a=T to the one with m=0; "" when there is none. Under tmux each
// chunk comes in its pass-through, its Esc bytes doubled.
std::string KittyPayload(std::string screen) {
    const std::string tmuxStart = "\x1bPtmux;";
    for (std::size_t at; (at = screen.find(tmuxStart)) != std::string::npos;) {
        const std::size_t end = screen.find("\x1b\\\x1b\\", at);
        if (end == std::string::npos) break;
        std::string inner = screen.substr(at + tmuxStart.size(), end + 2 - at - tmuxStart.size());
        for (std::size_t e = 0; (e = inner.find("\x1b\x1b", e)) != std::string::npos; ++e) inner.erase(e, 1);
        screen.replace(at, end + 4 - at, inner);
    }
    std::size_t at = screen.find("\x1b_Ga=T,f=100,");
    std::string data;
    while (at != std::string::npos) {
        const std::size_t semicolon = screen.find(';', at);
        const std::size_t end = screen.find("\x1b\\", at);
        if (semicolon == std::string::npos || end == std::string::npos) return "";
        const std::string keys = screen.substr(at + 3, semicolon - at - 3);
        data += screen.substr(semicolon + 1, end - semicolon - 1);
        if (keys.find("m=0") != std::string::npos) return Base64Decode(data);
        at = screen.compare(end + 2, 3, "\x1b_G") == 0 ? end + 2 : std::string::npos;
    }
    return "";
}

bool KittyImageComplete(const std::string& screen) { return !KittyPayload(screen).empty(); }

// The sixel sequence on the screen: from "ESC P" with a "q" to its "ESC \".
std::string SixelSequence(const std::string& screen) {
    for (std::size_t at = 0; (at = screen.find("\x1bP", at)) != std::string::npos; at += 2) {
        const std::size_t q = screen.find_first_not_of("0123456789;", at + 2);
        if (q == std::string::npos || screen[q] != 'q') continue;
        const std::size_t end = screen.find("\x1b\\", q);
        if (end == std::string::npos) return "";
        return screen.substr(at, end + 2 - at);
    }
    return "";
}

bool SixelImageComplete(const std::string& screen) { return !SixelSequence(screen).empty(); }

TEST(TerminalImage, DriverFollowsTheTerminalsAnswers) {
    struct Case {
        const char* what;
        Scene scene;
        bool kitty;  // the image sent: kitty, else sixel; none when exitCode is 1
        int exitCode;
    };
    const bool sixelBuilt = screen::CanEncodeSixel();
    const Case cases[] = {
        {"kitty terminal, input typed", MakeScene(Role::kitty), true, 0},
        {"kitty terminal, input piped", MakeScene(Role::kitty, true), true, 0},
        // A build without sixel graphics serves no sixel terminal.
        {"sixel terminal, input typed", MakeScene(Role::sixel), false, sixelBuilt ? 0 : 1},
        {"sixel terminal, input piped", MakeScene(Role::sixel, true), false, sixelBuilt ? 0 : 1},
        {"silent terminal", MakeScene(Role::silent), false, 1},
        {"silent terminal, input piped", MakeScene(Role::silent, true), false, 1},
        {"kitty terminal, output piped", OutputPiped(MakeScene(Role::kitty, true)), false, 1},
        {"kitty terminal inside GNU screen", MakeScene(Role::kitty, false, {"STY=1.pts-0.host"}), false, 1},
        {"kitty terminal inside a screen terminal type", MakeScene(Role::kitty, false, {"TERM=screen-256color"}), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedTerminal terminal(c.scene);
        const auto complete = c.kitty ? KittyImageComplete : SixelImageComplete;
        if (c.exitCode == 0) {
            ASSERT_TRUE(terminal.PlayUntil(complete)) << terminal.Screen();
            // The chart waits for a key typed at the terminal, even when
            // standard input is a pipe at its end.
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(terminal.Ended());
            terminal.Send("x");
        }
        EXPECT_EQ(terminal.Finish(), c.exitCode) << terminal.Screen();
        const std::string everything = terminal.Screen() + terminal.PipedOutput();
        if (c.exitCode == 0) {
            EXPECT_NE(everything.find("рисую"), std::string::npos);
            EXPECT_TRUE(everything.ends_with("конец\r\n") || everything.ends_with("конец\n")) << everything;
            EXPECT_FALSE(c.kitty ? SixelImageComplete(everything) : KittyImageComplete(everything));
        } else {
            EXPECT_NE(everything.find(kNotInitialized), std::string::npos) << everything;
            EXPECT_FALSE(KittyImageComplete(everything) || SixelImageComplete(everything));
        }
        const bool queried = terminal.Screen().find(screen::kGraphicsQuery) != std::string::npos;
        EXPECT_EQ(queried, c.exitCode == 0 || c.scene.role != Role::kitty) << "the query went out";
        // No answer is echoed to the screen.
        EXPECT_EQ(terminal.Screen().find("[?62"), std::string::npos);
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

TEST(TerminalImage, KittyImageIsTheSavedPng) {
    const std::string saved = SavedPng("1\n");
    ASSERT_FALSE(saved.empty());
    for (const bool inputPiped : {false, true}) {
        SCOPED_TRACE(inputPiped ? "input piped" : "input typed");
        PlayedTerminal terminal(MakeScene(Role::kitty, inputPiped));
        ASSERT_TRUE(terminal.PlayUntil(KittyImageComplete)) << terminal.Screen();
        terminal.Send("\x1b[15~");  // F5, a key of several bytes, consumed whole
        EXPECT_EQ(terminal.Finish(), 0);
        EXPECT_TRUE(KittyPayload(terminal.Screen()) == saved) << "the PNG sent differs from the one saved";
        // CloseGraph: the image deleted, the screen cleared, then the text.
        const std::string& screen = terminal.Screen();
        EXPECT_NE(screen.find("\x1b_Ga=d,d=A,q=2\x1b\\\x1b[H\x1b[2J"), std::string::npos);
        // Every chunk is at most 4096 characters of base64.
        for (std::size_t at = 0; (at = screen.find("\x1b_G", at)) != std::string::npos; ++at) {
            const std::size_t end = screen.find("\x1b\\", at);
            EXPECT_LE(end - screen.find(';', at) - 1, 4096u);
        }
    }
}

TEST(TerminalImage, SixelImageIsTheSavedPicture) {
#if __has_include(<sixel.h>)
    const std::vector<std::uint8_t> saved = PngIndexes(SavedPng("1\n"));
    PlayedTerminal terminal(MakeScene(Role::sixel, true));
    ASSERT_TRUE(terminal.PlayUntil(SixelImageComplete)) << terminal.Screen();
    terminal.Send("q");
    EXPECT_EQ(terminal.Finish(), 0);
    std::string sixel = SixelSequence(terminal.Screen());
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0, height = 0, colours = 0;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                                 static_cast<int>(sixel.size()), &pixels, &width,
                                                 &height, &palette, &colours, nullptr)));
    ASSERT_EQ(width, screen::kSurfaceWidth);
    ASSERT_EQ(height, screen::kSurfaceHeight);
    EXPECT_LE(colours, 16) << "a VT340 has 16 colour registers";
    // Registers carry percentages, so each decoded colour is within rounding
    // of its palette colour; the picture must match index for index.
    std::vector<int> paletteIndex(colours, -1);
    for (int r = 0; r < colours; ++r) {
        for (int i = 0; i < screen::kPaletteSize; ++i) {
            const screen::Rgb& p = screen::kPalette[i];
            if (std::abs(palette[3 * r] - p.red) <= 2 && std::abs(palette[3 * r + 1] - p.green) <= 2 &&
                std::abs(palette[3 * r + 2] - p.blue) <= 2) {
                paletteIndex[r] = i;
            }
        }
    }
    int differences = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (paletteIndex[pixels[i]] != saved[i] && differences++ < 5) {
            ADD_FAILURE() << "pixel (" << i % screen::kSurfaceWidth << ", " << i / screen::kSurfaceWidth
                          << "): register " << int(pixels[i]) << ", saved colour " << int(saved[i]);
        }
    }
    EXPECT_EQ(differences, 0);
    free(pixels);
    free(palette);
#else
    GTEST_SKIP() << "built without libsixel: no sixel graphics to decode";
#endif
}

TEST(TerminalImage, KeysTypedAmongTheAnswersAreKept) {
    // A key typed before the answers closes the chart as soon as it is shown;
    // the answers themselves are no keys.
    for (const Role role : {Role::kitty, Role::sixel}) {
        if (role == Role::sixel && !screen::CanEncodeSixel()) continue;
        Scene scene = MakeScene(role, true);
        scene.typedAhead = "k";
        PlayedTerminal terminal(scene);
        EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen();
        EXPECT_TRUE(KittyImageComplete(terminal.Screen()) || SixelImageComplete(terminal.Screen()));
        EXPECT_TRUE(terminal.Screen().ends_with("конец\r\n")) << terminal.Screen();
    }
    // An answer alone leaves the chart waiting.
    PlayedTerminal waiting(MakeScene(Role::kitty, true));
    ASSERT_TRUE(waiting.PlayUntil(KittyImageComplete));
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(waiting.Ended());
    waiting.Send(" ");
    EXPECT_EQ(waiting.Finish(), 0);
}

TEST(TerminalImage, InsideTmuxTheKittySequencesPassThrough) {
    Scene scene = MakeScene(Role::kitty);
    scene.environment = {"TMUX=/tmp/tmux-0/default,1,0", "TERM=tmux-256color"};
    PlayedTerminal terminal(scene);
    ASSERT_TRUE(terminal.PlayUntil(KittyImageComplete)) << terminal.Screen();
    terminal.Send("x");
    EXPECT_EQ(terminal.Finish(), 0);
    const std::string& screen = terminal.Screen();
    EXPECT_NE(screen.find(screen::TmuxPassThrough(screen::kGraphicsQuery) + std::string(screen::kAttributesRequest)),
              std::string::npos);
    for (std::size_t at = 0; (at = screen.find("\x1b_G", at)) != std::string::npos; ++at) {
        EXPECT_TRUE(at > 0 && screen[at - 1] == '\x1b') << "a kitty sequence outside the pass-through";
    }
    EXPECT_TRUE(KittyPayload(screen) == SavedPng("1\n"));
}

TEST(TerminalImage, RunTimeErrorShowsTheChartAsItStands) {
    Scene scene = MakeScene(Role::kitty, true);
    scene.input = "3\n0\n";
    PlayedTerminal terminal(scene);
    EXPECT_EQ(terminal.Finish(), 200);
    const std::string& screen = terminal.Screen();
    const std::size_t message = screen.find("Runtime error 200 at ");
    ASSERT_NE(message, std::string::npos) << screen;
    EXPECT_TRUE(KittyPayload(screen.substr(0, message)) == SavedPng("1\n"));
    EXPECT_TRUE(terminal.TerminalRestored());
}

TEST(TerminalImage, CtrlCAtTheChartIsTheBreak) {
    // Input piped: the controlling terminal's own mode makes Ctrl+C a key.
    PlayedTerminal terminal(MakeScene(Role::kitty, true));
    ASSERT_TRUE(terminal.PlayUntil(KittyImageComplete));
    terminal.Send("\x03");
    EXPECT_EQ(terminal.Finish(), 255);
    EXPECT_NE(terminal.Screen().find("^C\r\n"), std::string::npos);
    EXPECT_EQ(terminal.Screen().find("конец"), std::string::npos);
    EXPECT_TRUE(terminal.TerminalRestored());
}

TEST(TerminalImage, AnswersAreToldFromTypedKeys) {
    struct Case {
        const char* bytes;
        bool graphicsAnswered, kitty, attributes, sixel;
        const char* typed;
    };
    const Case cases[] = {
        {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, true, true, false, ""},
        {"\x1b[?62;4;22c", false, false, true, true, ""},
        {"\x1b[?4;6c", false, false, true, false, ""},  // 4 as the device class is no sixel
        {"\x1b[?1;2c", false, false, true, false, ""},
        {"\x1b_Gi=31;ENOENT:unsupported\x1b\\\x1b[?62;c", true, false, true, false, ""},
        {"\x1b_Gi=7;OK\x1b\\\x1b[?64;1;4c", false, false, true, true, ""},  // someone else's image
        {"a\x1b[A\x1b_Gi=31;OK\x1b\\b\x1b[?62;4cc", true, true, true, true, "a\x1b[Ab" "c"},
        {"\x1b\x1bOP", false, false, false, false, "\x1b\x1bOP"},
        {"\x1b[1", false, false, false, false, "\x1b[1"},  // cut short by the timeout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        screen::AnswerScanner scanner;
        for (const char byte : std::string(c.bytes)) scanner.Feed(static_cast<unsigned char>(byte));
        scanner.Finish();
        const screen::TerminalAnswers& a = scanner.Answers();
        EXPECT_EQ(a.graphicsAnswered, c.graphicsAnswered);
        EXPECT_EQ(a.kittyGraphics, c.kitty);
        EXPECT_EQ(a.attributesAnswered, c.attributes);
        EXPECT_EQ(a.sixel, c.sixel);
        EXPECT_EQ(a.typed, c.typed);
    }
    EXPECT_EQ(screen::TmuxPassThrough("\x1b_Ga=q\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=q\x1b\x1b\\\x1b\\");
}

}  // namespace
