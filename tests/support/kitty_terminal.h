// A kitty terminal played by the tests: the PNG a program sends it in the
// kitty graphics protocol, and the chart a program leaves on such a terminal
// when a run-time error ends it (no --save file records that chart).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/draw_call.h"

namespace testing_support {

// The terminal's answer to the graphics query: it draws kitty images.
inline constexpr const char* kKittyAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";

// The PNG inside the kitty graphics chunks on the screen, from the chunk
// with a=T to the one with m=0; "" when there is none. Under tmux each
// chunk comes in its pass-through, its Esc bytes doubled.
std::string KittyPayload(std::string screen);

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
