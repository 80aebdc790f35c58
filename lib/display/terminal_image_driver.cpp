// The terminal image driver. The terminal is asked with the kitty graphics
// query followed by the device attributes request; terminals answer in order,
// so the device attributes answer ends the wait (inside tmux the graphics
// query goes to the terminal outside while tmux answers the attributes
// itself, so both answers are awaited there). Bytes that arrive among the
// answers and are no answer are keys typed ahead: they are given back to the
// key wait. Under tmux the kitty sequences go through its pass-through and
// sixel goes to tmux itself (which says 4 in its attributes only when it
// draws sixel); GNU screen cannot pass them on, so no image is tried there.
#include "display/terminal_image_driver.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "codecs/base64.h"
#include "codecs/png_writer.h"
#include "base/run_error.h"
#include "codecs/sixel_encoder.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"
#include "terminal/terminal_answers.h"

namespace display {
namespace {

using terminal::Multiplexer;

// How long the answers may take; a terminal that stays silent costs this
// once, at InitGraph.
constexpr int kAnswerTimeoutMs = 400;
// Base64 characters per kitty graphics chunk, the largest the protocol takes.
constexpr std::size_t kKittyChunk = 4096;
constexpr int kCannotShowExitCode = 1;
constexpr std::string_view kCannotShow = "не удалось показать график в терминале: ошибка кодирования sixel";

enum class Protocol { kitty, sixel };

// The sequence as the terminal must receive it from inside the multiplexer.
std::string Outward(Multiplexer multiplexer, std::string_view sequence) {
    return multiplexer == Multiplexer::tmux ? terminal::escape::TmuxPassThrough(sequence) : std::string(sequence);
}

// The PNG transmitted and shown at the cursor in chunks.
std::string KittyImage(Multiplexer multiplexer, const std::string& png) {
    const std::string data = codecs::Base64(png);
    std::string out;
    for (std::size_t start = 0; start < data.size(); start += kKittyChunk) {
        const bool more = start + kKittyChunk < data.size();
        const std::string_view chunk = std::string_view(data).substr(start, kKittyChunk);
        out += Outward(multiplexer, terminal::escape::KittyImageChunk(chunk, start == 0, more));
    }
    return out;
}

bool AnswersComplete(const terminal::TerminalAnswers& answers, Multiplexer multiplexer) {
    return answers.attributesAnswered && (multiplexer != Multiplexer::tmux || answers.graphicsAnswered);
}

terminal::TerminalAnswers AskTerminal(Multiplexer multiplexer) {
    terminal::WriteControllingTerminal(Outward(multiplexer, terminal::escape::kGraphicsQuery) +
                                      std::string(terminal::escape::kAttributesRequest));
    terminal::AnswerScanner scanner;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (!AnswersComplete(scanner.Answers(), multiplexer)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const int byte = terminal::ReadByte(static_cast<int>(left.count()) + 1);
        if (byte < 0) break;
        scanner.Feed(static_cast<unsigned char>(byte));
    }
    scanner.Finish();
    return scanner.Answers();
}

class TerminalImageDriver final : public OutputDriver {
public:
    TerminalImageDriver(const DriverSettings& settings, Protocol protocol, Multiplexer multiplexer)
        : settings_(settings), protocol_(protocol), multiplexer_(multiplexer) {}

    // An image that cannot be made ends the program: the screen would stay
    // blank while the program waits for a key.
    KeyWait ShowForKey(const raster::Chart& chart, const ResultTable*) override {
        if (!Show(chart.Picture())) {
            terminal::WriteError(DriverFailureLine(settings_, terminal::InLocale(kCannotShow)));
            base::ExitProgram(kCannotShowExitCode);
        }
        console::PollTerminalKey(-1);
        return KeyWait::taken;
    }

    // On the way out an image that cannot be made is simply not shown.
    void PresentOnExit(const raster::Chart& chart, const ResultTable*) override { Show(chart.Picture()); }

    // Back to the text screen, cleared; a kitty terminal also forgets the
    // image.
    void Close() override {
        if (closed_) return;
        std::string bytes;
        if (protocol_ == Protocol::kitty) bytes = Outward(multiplexer_, terminal::escape::kKittyDeleteImages);
        bytes += terminal::escape::kClearScreen;
        terminal::WriteControllingTerminal(bytes);
        terminal::CloseControllingTerminal();
        closed_ = true;
    }

private:
    // The picture on a cleared screen from its top-left corner; the cursor
    // ends on the line below it. False, with nothing written, when the
    // sixel encoding failed.
    bool Show(const raster::Surface& picture) {
        terminal::Flush();
        const std::optional<std::string> image =
            protocol_ == Protocol::kitty ? KittyImage(multiplexer_, codecs::EncodePng(picture))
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

}  // namespace

bool TerminalImageDriverMayServe() {
    if (!terminal::OutputIsTerminal() || terminal::IsDumb()) return false;
    return terminal::DetectMultiplexer() != Multiplexer::screen;
}

std::unique_ptr<OutputDriver> OpenTerminalImageDriver(const DriverSettings& settings) {
    if (!TerminalImageDriverMayServe()) return nullptr;
    const Multiplexer multiplexer = terminal::DetectMultiplexer();
    if (!terminal::OpenControllingTerminal()) return nullptr;
    terminal::Flush();
    const terminal::TerminalAnswers answers = AskTerminal(multiplexer);
    Protocol protocol;
    if (answers.kittyGraphics) {
        protocol = Protocol::kitty;
    } else if (answers.sixel && codecs::CanEncodeSixel()) {
        protocol = Protocol::sixel;
    } else {
        terminal::CloseControllingTerminal();
        return nullptr;
    }
    terminal::Unread(answers.typed);
    return std::make_unique<TerminalImageDriver>(settings, protocol, multiplexer);
}

}  // namespace display
