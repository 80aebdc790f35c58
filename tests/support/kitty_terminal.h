// The terminals that draw images played by the tests: the answers of a kitty
// and of a sixel terminal to the graphics query, the PNG a program sends in
// the kitty graphics protocol, the sixel sequence it sends the other, and the
// chart a program leaves on a kitty terminal when a run-time error ends it
// (no --save file records that chart).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "raster/draw_call.h"

namespace testing_support {

// The terminal's answer to the graphics query: it draws kitty images.
inline constexpr const char* kKittyAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
// The answer of a terminal that refuses kitty images and says 4 (sixel) in
// its device attributes.
inline constexpr const char* kSixelAnswer = "\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\\x1b[?62;4c";

enum class ImageProtocol { kitty, sixel };

// A pseudo-terminal's answer function (PtyScene::answer) for a terminal of
// the protocol: its answer, once the device attributes request has arrived.
std::function<std::string(const std::string& screen)> ImageTerminalAnswer(ImageProtocol protocol);

// Whether the screen holds a whole image of the protocol.
bool ImageShown(ImageProtocol protocol, const std::string& screen);

// The PNG inside the kitty graphics chunks on the screen, from the chunk
// with a=T to the one with m=0; "" when there is none. Under tmux each
// chunk comes in its pass-through, its Esc bytes doubled.
std::string KittyPayload(std::string screen);

// The sixel sequence on the screen: from "ESC P" with a "q" to its "ESC \";
// "" when there is none.
std::string SixelSequence(const std::string& screen);

// The program (in build/bin) run with the input piped in, its output on a
// kitty terminal: the exit code and the palette indexes, row by row, of the
// last image it sent there (none when it sent none).
struct KittyRun {
    int exitCode = -1;
    std::optional<std::vector<std::uint8_t>> shown;
    std::string png;  // the image as it was sent
};
KittyRun RunAtKittyTerminal(const std::string& program, const std::string& input);

// The palette indexes, row by row, of the picture the calls draw.
std::vector<std::uint8_t> PixelsOf(const std::vector<raster::DrawCall>& calls);

}  // namespace testing_support
