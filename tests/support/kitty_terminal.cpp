// The terminals that draw images played by the tests.
#include "kitty_terminal.h"

#include <memory>
#include <string_view>

#include "png_decoder.h"
#include "pty_session.h"
#include "raster/chart.h"
#include "terminal/escape_sequences.h"

namespace testing_support {
namespace {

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

}  // namespace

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

std::function<std::string(const std::string& screen)> ImageTerminalAnswer(ImageProtocol protocol) {
    auto answered = std::make_shared<bool>(false);
    return [answered, protocol](const std::string& screen) {
        if (*answered || screen.find(terminal::escape::kAttributesRequest) == std::string::npos) return std::string();
        *answered = true;
        return std::string(protocol == ImageProtocol::kitty ? kKittyAnswer : kSixelAnswer);
    };
}

bool ImageShown(ImageProtocol protocol, const std::string& screen) {
    return protocol == ImageProtocol::kitty ? !KittyPayload(screen).empty() : !SixelSequence(screen).empty();
}

KittyRun RunAtKittyTerminal(const std::string& program, const std::string& input) {
    PtyScene scene;
    scene.program = program;
    scene.rows = 40;
    scene.columns = 120;
    scene.inputPiped = true;
    scene.pipedInput = input;
    scene.answer = ImageTerminalAnswer(ImageProtocol::kitty);
    PtySession session(scene);
    KittyRun run;
    run.exitCode = session.Finish();
    // The last image: the one the way out of the run-time error sent.
    const std::string& screen = session.Screen();
    const std::size_t last = screen.rfind("\x1b_Ga=T,f=100,");
    if (last == std::string::npos) return run;
    run.png = KittyPayload(screen.substr(last));
    if (const auto png = DecodePng(run.png)) run.shown = png->pixels;
    return run;
}

std::vector<std::uint8_t> PixelsOf(const std::vector<raster::DrawCall>& calls) {
    raster::Chart chart;
    for (const raster::DrawCall& call : calls) chart.Draw(call);
    return chart.Picture().Pixels();
}

}  // namespace testing_support
