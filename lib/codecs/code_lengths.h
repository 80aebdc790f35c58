// A dynamic block's codes and its header: the literal/length and distance
// codes, their lengths run-length coded in the code-length alphabet, and
// that alphabet's own code, as the block's header sends them.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/bit_writer.h"
#include "codecs/deflate_format.h"
#include "codecs/huffman_code.h"

namespace codecs::deflate {

// One symbol of the code-length alphabet with its repeat count's extra bits.
struct LengthToken {
    std::uint8_t symbol;
    std::uint8_t extra;

    bool operator==(const LengthToken&) const = default;
};

// The code lengths as the code-length alphabet sends them: a length as
// itself; 16 repeats the previous length 3-6 times, 17 and 18 give 3-10 and
// 11-138 zeros. Runs shorter than three are sent length by length.
std::vector<LengthToken> RunLengths(const std::vector<std::uint8_t>& lengths);

// The extra bits of a code-length symbol's repeat count (16: 2, 17: 3, 18:
// 7, a length: none).
constexpr int RepeatExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

// The codes of a dynamic block, and its code lengths as its header sends
// them: how many literal/length and distance lengths (the trailing zeros
// left out) and how many of the code-length code's lengths, in
// kCodeLengthOrder (at least 4).
struct BlockCodes {
    Code literals, distances, lengthCode;
    std::vector<LengthToken> lengthTokens;
    int literalCount = kLiteralSymbols, distanceCount = kDistanceSymbols, orderCount = kCodeLengthSymbols;
};

BlockCodes MakeBlockCodes(const std::vector<std::uint32_t>& literalWeights,
                          const std::vector<std::uint32_t>& distanceWeights);

// The bits of the block's header: its first three bits (last, type), the
// counts and the code lengths.
std::uint64_t HeaderBits(const BlockCodes& codes);

// The header after the first three bits: the counts, the code-length code's
// lengths and the coded lengths.
void WriteHeader(BitWriter& bits, const BlockCodes& codes);

}  // namespace codecs::deflate
