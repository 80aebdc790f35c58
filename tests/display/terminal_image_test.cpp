// The chart drawn inside the terminal: a pseudo-terminal plays a kitty
// terminal, a sixel terminal or one that answers nothing, and screen_probe
// runs on it (its input typed there or piped in). The image the program sends
// must decode to the very picture --save writes for the same input.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<sixel.h>)
#include <sixel.h>
#endif

#include "codecs/sixel_encoder.h"
#include "kitty_terminal.h"
#include "png_decoder.h"
#include "program_run.h"
#include "pty_session.h"
#include "raster/surface.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal_answers.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;
using testing_support::KittyPayload;
using testing_support::kNotInitialized;
using testing_support::SixelSequence;
using Clock = std::chrono::steady_clock;

const std::string kNoChart =
    "screen_probe: график показать нечем: укажите --save ФАЙЛ.png, запустите программу в графическом сеансе или "
    "в терминале, который рисует изображения\r\n";

// The words the screen shows, its control sequences left out.
std::vector<std::string> ShownWords(const std::string& screen) {
    return testing_support::WordsOf(testing_support::ScreenRows(screen, 200, 400));
}

// Whether the screen shows the message (its words one after another,
// whatever rows the terminal's width broke it into), and whether the
// message is the last the screen shows. A key typed ahead may be echoed
// after it.
bool Shows(const std::string& screen, const std::string& message) {
    const std::vector<std::string> shown = ShownWords(screen);
    const std::vector<std::string> words = testing_support::WordsOf(message);
    return std::search(shown.begin(), shown.end(), words.begin(), words.end()) != shown.end();
}

bool EndsWith(const std::string& screen, const std::string& message) {
    const std::vector<std::string> shown = ShownWords(screen);
    const std::vector<std::string> words = testing_support::WordsOf(message);
    return screen.ends_with("\r\n") && shown.size() >= words.size() &&
           std::equal(words.begin(), words.end(), shown.end() - static_cast<std::ptrdiff_t>(words.size()));
}

// A terminal that speaks kitty graphics, one that draws sixel, one that
// answers but draws no images, one that answers nothing.
enum class Role { kitty, sixel, plain, silent };

struct Scene {
    Role role = Role::kitty;
    bool inputPiped = false;   // standard input a pipe instead of the terminal
    bool outputPiped = false;  // standard output a pipe instead of the terminal
    std::string input = "1\n";
    std::vector<std::string> environment;      // NAME=value added to a plain xterm's
    std::string typedAhead;                    // keys the terminal sends just before its answers
    std::string typedAfter;                    // and just after them
    std::chrono::milliseconds answerDelay{0};  // how long its answers take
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

// The answer of a terminal of the role to the graphics query, sent once the
// device attributes request has arrived whole (terminals answer in order).
std::function<std::string(const std::string&)> Answerer(const Scene& scene) {
    auto answered = std::make_shared<bool>(false);
    return [answered, role = scene.role, typedAhead = scene.typedAhead,
            typedAfter = scene.typedAfter](const std::string& screen) {
        if (*answered || screen.find(terminal::escape::kAttributesRequest) == std::string::npos) return std::string();
        *answered = true;
        switch (role) {
            case Role::kitty: return typedAhead + testing_support::kKittyAnswer + typedAfter;
            case Role::sixel: return typedAhead + testing_support::kSixelAnswer + typedAfter;
            case Role::plain: return typedAhead + "\x1b[?62;22c" + typedAfter;
            case Role::silent: break;
        }
        return typedAhead + typedAfter;
    };
}

// screen_probe on a pseudo-terminal that is its controlling terminal and
// answers the graphics query as its role says; the input typed there or
// piped in.
class PlayedTerminal : public testing_support::PtySession {
public:
    explicit PlayedTerminal(const Scene& scene) : PtySession(ToPty(scene)) {
        if (!scene.inputPiped) {
            std::string typed = scene.input;
            for (char& c : typed) c = c == '\n' ? '\r' : c;
            Send(typed);
        }
    }

private:
    static testing_support::PtyScene ToPty(const Scene& scene) {
        testing_support::PtyScene pty;
        pty.program = "screen_probe";
        pty.rows = 40;
        pty.columns = 120;
        pty.inputPiped = scene.inputPiped;
        pty.pipedInput = scene.input;
        pty.output =
            scene.outputPiped ? testing_support::PtyScene::Output::pipe : testing_support::PtyScene::Output::terminal;
        pty.environment = scene.environment;
        pty.answer = Answerer(scene);
        pty.answerDelay = scene.answerDelay;
        pty.shellHoldsTerminal = true;
        return pty;
    }
};

// The PNG that --save writes for the probe's input, without the record of
// the run it carries: a terminal is sent the picture alone.
std::string SavedPng(const std::string& input) {
    const testing_support::TemporaryFolder folder;
    const std::string path = (folder.path() / "chart.png").string();
    const auto run = testing_support::RunProgramWithArgs("screen_probe", input, {"--save", path});
    EXPECT_EQ(run.exitCode, 0);
    return testing_support::WithoutTextChunks(testing_support::ReadFile(path));
}

#if __has_include(<sixel.h>)
// The palette indexes of a PNG the file driver wrote, row by row (for the
// sixel image decoded with libsixel, where the build has it).
std::vector<std::uint8_t> PngIndexes(const std::string& png) {
    const auto decoded = testing_support::DecodePng(png);
    EXPECT_TRUE(decoded.has_value()) << "the saved PNG does not decode";
    return decoded ? decoded->pixels : std::vector<std::uint8_t>{};
}
#endif

bool KittyImageComplete(const std::string& screen) { return !KittyPayload(screen).empty(); }

bool SixelImageComplete(const std::string& screen) { return !SixelSequence(screen).empty(); }

TEST(TerminalImage, DriverFollowsTheTerminalsAnswers) {
    struct Case {
        const char* what;
        Scene scene;
        bool kitty;  // the image sent: kitty, else sixel; none when exitCode is 1
        int exitCode;
    };
    const bool sixelBuilt = codecs::CanEncodeSixel();
    const Case cases[] = {
        {"kitty terminal, input typed", MakeScene(Role::kitty), true, 0},
        {"kitty terminal, input piped", MakeScene(Role::kitty, true), true, 0},
        // A build without sixel graphics serves no sixel terminal.
        {"sixel terminal, input typed", MakeScene(Role::sixel), false, sixelBuilt ? 0 : 1},
        {"sixel terminal, input piped", MakeScene(Role::sixel, true), false, sixelBuilt ? 0 : 1},
        {"terminal without images", MakeScene(Role::plain), false, 1},
        {"silent terminal", MakeScene(Role::silent), false, 1},
        {"silent terminal, input piped", MakeScene(Role::silent, true), false, 1},
        {"kitty terminal, output piped", OutputPiped(MakeScene(Role::kitty, true)), false, 1},
        {"kitty terminal inside GNU screen", MakeScene(Role::kitty, false, {"STY=1.pts-0.host"}), false, 1},
        {"kitty terminal inside a screen terminal type", MakeScene(Role::kitty, false, {"TERM=screen-256color"}), false,
         1},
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
        const std::string& screen = terminal.Screen();
        const std::size_t query = screen.find(terminal::escape::kGraphicsQuery);
        if (c.exitCode == 0) {
            EXPECT_NE(everything.find("рисую"), std::string::npos);
            EXPECT_TRUE(everything.ends_with("конец\r\n") || everything.ends_with("конец\n")) << everything;
            EXPECT_FALSE(c.kitty ? SixelImageComplete(everything) : KittyImageComplete(everything));
            // Asked once, at start-up, before the probe has read its number.
            EXPECT_LT(query, screen.find("рисую"));
            EXPECT_EQ(screen.find(terminal::escape::kGraphicsQuery, query + 1), std::string::npos) << "asked twice";
        } else {
            // Found out at start-up: the run ends before the dialogue.
            EXPECT_TRUE(Shows(screen, kNoChart)) << everything;
            EXPECT_EQ(everything.find("рисую"), std::string::npos) << everything;
            EXPECT_EQ(everything.find(kNotInitialized), std::string::npos) << everything;
            EXPECT_FALSE(KittyImageComplete(everything) || SixelImageComplete(everything));
        }
        EXPECT_EQ(query != std::string::npos, c.exitCode == 0 || c.scene.role != Role::kitty) << "the query went out";
        // No answer is echoed to the screen or left for the shell (the keys
        // typed for a run that ended at start-up are).
        EXPECT_EQ(terminal.Screen().find("[?62"), std::string::npos);
        EXPECT_TRUE(terminal.TerminalRestored());
        EXPECT_EQ(terminal.LeftForTheShell().find('\x1b'), std::string::npos);
    }
}

TEST(TerminalImage, ASilentTerminalEndsTheRunSoonAtStartUp) {
    // The bound is generous, against a wait for ever: the answers are waited
    // for a moment only, late ones a moment more.
    PlayedTerminal terminal(MakeScene(Role::silent));
    ASSERT_TRUE(terminal.PlayUntilShown(terminal::escape::kAttributesRequest));
    const auto asked = Clock::now();
    EXPECT_EQ(terminal.Finish(), 1);
    EXPECT_LT(Clock::now() - asked, 3s);
    EXPECT_TRUE(EndsWith(terminal.Screen(), kNoChart)) << terminal.Screen();
}

// A terminal over a slow link: its answers come after the time limit. The
// run ends at start-up as with a silent terminal, and the answers are read
// and dropped first: none is left for the shell to take as typed text, or
// for the line editor to take as keys. In time, the same answers serve.
TEST(TerminalImage, LateAnswersAreReadAndDroppedBeforeTheRunEnds) {
    const struct {
        const char* what;
        Role role;
        bool inputPiped;
        std::chrono::milliseconds delay;
        int exitCode;
        const char* typedAfter;  // a key that follows the answers: the shell's
    } cases[] = {
        {"no images, answered late, input typed", Role::plain, false, 600ms, 1, ""},
        {"no images, answered late, input piped", Role::plain, true, 600ms, 1, ""},
        {"no images, answered late, a key after", Role::plain, true, 600ms, 1, "z"},
        {"kitty, answered late", Role::kitty, true, 600ms, 1, ""},
        {"kitty, answered slowly but in time", Role::kitty, true, 150ms, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = MakeScene(c.role, c.inputPiped);
        scene.answerDelay = c.delay;
        scene.typedAfter = c.typedAfter;
        PlayedTerminal terminal(scene);
        if (c.exitCode == 0) {
            ASSERT_TRUE(terminal.PlayUntil(KittyImageComplete)) << terminal.Screen();
            terminal.Send("x");
        }
        EXPECT_EQ(terminal.Finish(), c.exitCode) << terminal.Screen();
        if (c.exitCode != 0) {
            EXPECT_TRUE(EndsWith(terminal.Screen(), kNoChart)) << terminal.Screen();
        }
        EXPECT_EQ(terminal.LeftForTheShell(), c.typedAfter);
        EXPECT_EQ(terminal.Screen().find("[?62"), std::string::npos) << "an answer echoed";
        EXPECT_TRUE(terminal.TerminalRestored());
    }
}

// A signal that ends the program while it waits for the answers: the
// terminal is given back only once they are read too.
TEST(TerminalImage, LateAnswersAreDroppedOnTheWayOutOfASignal) {
    Scene scene = MakeScene(Role::plain, true);
    scene.answerDelay = 600ms;
    PlayedTerminal terminal(scene);
    ASSERT_TRUE(terminal.PlayUntilShown(terminal::escape::kAttributesRequest));
    terminal.Kill(SIGTERM);
    EXPECT_EQ(terminal.Finish(), 128 + SIGTERM);
    EXPECT_EQ(terminal.LeftForTheShell(), "");
    EXPECT_TRUE(terminal.TerminalRestored());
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
    ASSERT_TRUE(
        SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()),
                                         &pixels, &width, &height, &palette, &colours, nullptr)));
    ASSERT_EQ(width, raster::kSurfaceWidth);
    ASSERT_EQ(height, raster::kSurfaceHeight);
    EXPECT_LE(colours, 16) << "a VT340 has 16 colour registers";
    // Registers carry percentages, so each decoded colour is within rounding
    // of its palette colour; the picture must match index for index.
    std::vector<int> paletteIndex(colours, -1);
    for (int r = 0; r < colours; ++r) {
        for (int i = 0; i < raster::kPaletteSize; ++i) {
            const raster::Rgb& p = raster::kPalette[i];
            if (std::abs(palette[3 * r] - p.red) <= 2 && std::abs(palette[3 * r + 1] - p.green) <= 2 &&
                std::abs(palette[3 * r + 2] - p.blue) <= 2) {
                paletteIndex[r] = i;
            }
        }
    }
    int differences = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (paletteIndex[pixels[i]] != saved[i] && differences++ < 5) {
            ADD_FAILURE() << "pixel (" << i % raster::kSurfaceWidth << ", " << i / raster::kSurfaceWidth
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
        if (role == Role::sixel && !codecs::CanEncodeSixel()) continue;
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
    namespace escape = terminal::escape;
    EXPECT_NE(screen.find(escape::TmuxPassThrough(escape::kGraphicsQuery) + std::string(escape::kAttributesRequest)),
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
        {"a\x1b[A\x1b_Gi=31;OK\x1b\\b\x1b[?62;4cc", true, true, true, true,
         "a\x1b[Ab"
         "c"},
        {"\x1b\x1bOP", false, false, false, false, "\x1b\x1bOP"},
        {"\x1b[1", false, false, false, false, "\x1b[1"},  // cut short by the timeout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        terminal::AnswerScanner scanner;
        for (const char byte : std::string(c.bytes)) scanner.Feed(static_cast<unsigned char>(byte));
        scanner.Finish();
        const terminal::TerminalAnswers& a = scanner.Answers();
        EXPECT_EQ(a.graphicsAnswered, c.graphicsAnswered);
        EXPECT_EQ(a.kittyGraphics, c.kitty);
        EXPECT_EQ(a.attributesAnswered, c.attributes);
        EXPECT_EQ(a.sixel, c.sixel);
        EXPECT_EQ(a.typed, c.typed);
    }
    EXPECT_EQ(terminal::escape::TmuxPassThrough("\x1b_Ga=q\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=q\x1b\x1b\\\x1b\\");
}

}  // namespace
