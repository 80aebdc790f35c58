// Length-limited canonical prefix codes for deflate's blocks, made from the
// symbols' weights: the same weights always give the same code, so a chart
// is compressed alike on every platform.
#pragma once

#include <cstdint>
#include <vector>

namespace codecs::deflate {

// A prefix code: the length and the bit-reversed code of each symbol (as
// deflate sends codes, first bit lowest); length 0 for a symbol without one.
struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> codes;
};

// Huffman code lengths for the weights (at most 286 symbols), from the tree
// the two-queue method builds over the leaves sorted by weight, by symbol on
// a tie, a leaf taken before an inner node of the same weight. Symbols of
// weight 0 get length 0; fewer than two symbols of weight above 0 get none.
std::vector<std::uint8_t> HuffmanLengths(const std::vector<std::uint32_t>& weights);

// The canonical code (codes of one length consecutive in symbol order) for
// the weights with no code longer than maxBits: the weights are halved,
// none below 1, until the tree is shallow enough. At least two symbols get
// a code (the first of weight 0 stand in), so every code is complete.
Code MakeCode(std::vector<std::uint32_t> weights, int maxBits);

}  // namespace codecs::deflate
