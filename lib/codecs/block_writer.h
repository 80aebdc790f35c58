// The block writer of the stream writer: each block of tokens written with
// its own dynamic Huffman codes, or as stored bytes where that takes fewer
// bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codecs/bit_writer.h"
#include "codecs/block_tokens.h"
#include "codecs/code_lengths.h"

namespace codecs::deflate {

// The size in bits of a dynamic block with these codes and weights, its
// header included.
std::uint64_t CodedBits(const BlockCodes& codes, const std::vector<std::uint32_t>& literalWeights,
                        const std::vector<std::uint32_t>& distanceWeights);

// The size in bits of bytes[begin, end) as stored blocks from a byte
// boundary: 5 bytes of header for each 65535 bytes or less (one for none).
std::uint64_t StoredBits(std::size_t size);

// Blocks of tokens covering bytes[begin, end), each written with dynamic
// codes or stored, whichever takes fewer bits (coded on a tie).
class BlockWriter {
public:
    BlockWriter(BitWriter& bits, std::string_view bytes, std::size_t rowBytes)
        : bits_(bits), bytes_(bytes), rowBytes_(rowBytes) {}

    void Write(const BlockTokens& block, std::size_t begin, std::size_t end, bool last);

private:
    void WriteTokens(const BlockCodes& codes, std::span<const Token> tokens);
    void WriteStored(std::size_t begin, std::size_t end, bool last);

    BitWriter& bits_;
    std::string_view bytes_;
    std::size_t rowBytes_;
};

}  // namespace codecs::deflate
