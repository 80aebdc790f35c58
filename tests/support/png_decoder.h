// A PNG decoder for exactly the files the surface's PNG writer makes: 640 x 480,
// 4-bit indexed colour, no interlace, unfiltered rows. Anything else, a bad
// chunk CRC, a file cut short or bytes after IEND do not decode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct DecodedPng {
    std::string palette;               // the PLTE chunk: 3 bytes a colour
    std::vector<std::uint8_t> pixels;  // palette indexes, row by row
    // The text chunks (iTXt, tEXt) in file order: the type, then the data.
    std::vector<std::pair<std::string, std::string>> texts;
};

std::optional<DecodedPng> DecodePng(std::string_view png);

// The PNG with its text chunks (iTXt, tEXt: the record of the run) left out,
// as the picture alone is sent to a terminal.
std::string WithoutTextChunks(std::string_view png);

}  // namespace testing_support
