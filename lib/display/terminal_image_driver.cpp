// The terminal image driver. The terminal is asked once, at start-up, with
// the kitty graphics query followed by the device attributes request
// (terminal::AskGraphicsSupport), and its answer kept for InitGraph. Bytes
// that arrive among the answers and are no answer are keys typed ahead:
// they are given back to whoever reads the keys next. Under tmux the kitty
// sequences go through its pass-through and sixel goes to tmux itself (which
// says 4 in its attributes only when it draws sixel); GNU screen cannot pass
// them on, so no image is tried there.
#include "display/terminal_image_driver.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "codecs/base64.h"
#include "codecs/png_writer.h"
#include "codecs/sixel_encoder.h"
#include "console/console.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "terminal/terminal_answers.h"

namespace display {
namespace {

using terminal::Multiplexer;

// Base64 characters per kitty graphics chunk, the largest the protocol takes.
constexpr std::size_t kKittyChunk = 4096;
constexpr int kCannotShowExitCode = 1;
constexpr std::string_view kCannotShow = "не удалось показать график в терминале: ошибка кодирования sixel";

enum class Protocol { kitty, sixel };

// The PNG transmitted and shown at the cursor in chunks.
std::string KittyImage(Multiplexer multiplexer, const std::string& png) {
    const std::string data = codecs::Base64(png);
    std::string out;
    for (std::size_t start = 0; start < data.size(); start += kKittyChunk) {
        const bool more = start + kKittyChunk < data.size();
        const std::string_view chunk = std::string_view(data).substr(start, kKittyChunk);
        out += terminal::Outward(multiplexer, terminal::escape::KittyImageChunk(chunk, start == 0, more));
    }
    return out;
}

class TerminalImageDriver final : public OutputDriver {
public:
    TerminalImageDriver(const DriverSettings& settings, Protocol protocol, Multiplexer multiplexer)
        : settings_(settings), protocol_(protocol), multiplexer_(multiplexer) {}

    // An image that cannot be made ends the program: the screen would stay
    // blank while the program waits for a key.
    KeyWait ShowForKey(const raster::Chart& chart, const ResultTable*) override {
        if (!Show(chart.Picture())) {
            console::WriteErrorMessage(DriverFailureLine(settings_, terminal::InLocale(kCannotShow)));
            base::ExitProgram(kCannotShowExitCode);
        }
        console::PollTerminalKey(-1);
        return KeyWait::taken;
    }

    // On the way out an image that cannot be made is simply not shown. The
    // one shown took the place of what the run had said before it: that
    // comes again below it, above the error's message.
    void PresentOnExit(const raster::Chart& chart, const ResultTable*) override {
        if (Show(chart.Picture())) console::WriteLastingTextAgain();
    }

    // Back to the text screen, cleared; a kitty terminal also forgets the
    // image. What the run said before the chart (the methods' errors, its
    // notes) was wiped with the screen, and is written again, so that the run
    // ends with it on the screen as after a chart in a window.
    void Close() override {
        if (closed_) return;
        std::string bytes;
        if (protocol_ == Protocol::kitty) bytes = terminal::Outward(multiplexer_, terminal::escape::kKittyDeleteImages);
        bytes += terminal::escape::kClearScreen;
        terminal::WriteControllingTerminal(bytes);
        terminal::CloseControllingTerminal();
        closed_ = true;
        console::WriteLastingTextAgain();
    }

private:
    // The picture on a cleared screen from its top-left corner; the cursor
    // ends on the line below it. False, with nothing written, when the
    // sixel encoding failed.
    bool Show(const raster::Surface& picture) {
        terminal::Flush();
        const std::optional<std::string> image = protocol_ == Protocol::kitty
                                                     ? KittyImage(multiplexer_, codecs::EncodePng(picture))
                                                     : codecs::EncodeSixel(picture);
        if (!image) return false;
        terminal::WriteControllingTerminal(std::string(terminal::escape::kClearScreen) + *image + "\r\n");
        return true;
    }

    DriverSettings settings_;
    bool closed_ = false;
    Protocol protocol_;
    Multiplexer multiplexer_;
};

// The protocol the terminal draws images in, found by asking it; none when
// it is not asked (standard output no terminal, a dumb one, GNU screen
// around it, no controlling terminal) or speaks neither.
std::optional<Protocol> AskProtocol(Multiplexer multiplexer) {
    if (!terminal::OutputIsTerminal() || terminal::IsDumb() || multiplexer == Multiplexer::screen) {
        return std::nullopt;
    }
    if (!terminal::OpenControllingTerminal()) return std::nullopt;
    terminal::Flush();
    const terminal::TerminalAnswers answers = terminal::AskGraphicsSupport(multiplexer);
    terminal::Unread(answers.typed);
    terminal::CloseControllingTerminal();
    if (answers.kittyGraphics) return Protocol::kitty;
    if (answers.sixel && codecs::CanEncodeSixel()) return Protocol::sixel;
    return std::nullopt;
}

// The terminal's answer, asked for once.
const std::optional<Protocol>& TerminalProtocol() {
    static const std::optional<Protocol> protocol = AskProtocol(terminal::DetectMultiplexer());
    return protocol;
}

}  // namespace

bool TerminalDrawsImages() { return TerminalProtocol().has_value(); }

std::unique_ptr<OutputDriver> OpenTerminalImageDriver(const DriverSettings& settings) {
    const std::optional<Protocol>& protocol = TerminalProtocol();
    if (!protocol || !terminal::OpenControllingTerminal()) return nullptr;
    return std::make_unique<TerminalImageDriver>(settings, *protocol, terminal::DetectMultiplexer());
}

}  // namespace display
