// The block writer: the choice between coded and stored, the dynamic block's
// header and tokens, the stored blocks.
#include "codecs/block_writer.h"

#include <algorithm>
#include <array>

namespace codecs::deflate {
namespace {

// A code with the extra bits that follow it, as one Put.
struct CodeBits {
    std::uint32_t bits;
    int count;
};

// Codes with extra bits of up to 64 bits, as PutWide takes them.
struct WideBits {
    std::uint64_t bits;
    int count;
};

CodeBits DistanceBits(const Code& distances, std::size_t distance) {
    const int i = DistanceIndex(distance);
    const int length = distances.lengths[i];
    return {distances.codes[i] | static_cast<std::uint32_t>(distance - kDistanceBase[i]) << length,
            length + kDistanceExtra[i]};
}

// The bits of every token value; entries of no token are left unset.
using TokenTable = std::array<WideBits, kRow + kMaxMatch + 1>;

TokenTable MakeTokenTable(const BlockCodes& c, std::size_t rowBytes) {
    TokenTable table;
    for (int s = 0; s < 256; ++s) table[s] = {c.literals.codes[s], c.literals.lengths[s]};
    const CodeBits run = DistanceBits(c.distances, 1);
    const CodeBits row = DistanceBits(c.distances, rowBytes);
    for (std::size_t n = kMinMatch; n <= kMaxMatch; ++n) {
        const int i = kLengthIndex[n];
        const int bits = c.literals.lengths[kFirstLengthSymbol + i];
        const int count = bits + kLengthExtra[i];
        const std::uint64_t length = c.literals.codes[kFirstLengthSymbol + i] | std::uint64_t{n - kLengthBase[i]}
                                                                                    << bits;
        table[kRun | n] = {length | std::uint64_t{run.bits} << count, count + run.count};
        table[kRow | n] = {length | std::uint64_t{row.bits} << count, count + row.count};
    }
    return table;
}

}  // namespace

std::uint64_t CodedBits(const BlockCodes& c, const std::vector<std::uint32_t>& literalWeights,
                        const std::vector<std::uint32_t>& distanceWeights) {
    std::uint64_t bits = HeaderBits(c);
    for (int s = 0; s < kLiteralSymbols; ++s) {
        const int extra = s > kEndOfBlock ? kLengthExtra[s - kFirstLengthSymbol] : 0;
        bits += std::uint64_t{literalWeights[s]} * (c.literals.lengths[s] + extra);
    }
    for (int s = 0; s < kDistanceSymbols; ++s) {
        bits += std::uint64_t{distanceWeights[s]} * (c.distances.lengths[s] + kDistanceExtra[s]);
    }
    return bits;
}

std::uint64_t StoredBits(std::size_t size) {
    return 8 * (size + 5 * ((size + kMaxStored - 1) / kMaxStored + (size == 0)));
}

void BlockWriter::Write(const BlockTokens& block, std::size_t begin, std::size_t end, bool last) {
    const std::vector<std::uint32_t> distanceWeights = block.DistanceWeights(rowBytes_);
    const BlockCodes codes = MakeBlockCodes(block.LiteralWeights(), distanceWeights);
    const std::uint64_t codedBits = CodedBits(codes, block.LiteralWeights(), distanceWeights);
    if (StoredBits(end - begin) < codedBits) {
        WriteStored(begin, end, last);
        return;
    }
    bits_.Reserve(codedBits / 8 + 16);  // the block's size is known to the bit
    bits_.Put(last ? 1 : 0, 1);
    bits_.Put(2, 2);  // dynamic Huffman codes
    WriteHeader(bits_, codes);
    WriteTokens(codes, block.Tokens());
}

// The tokens and the end of the block, each token's bits looked up at once
// (a match's length code and extra bits, then its distance code and extra
// bits, stand as one entry), two tokens to a Put where their bits fit in
// one.
void BlockWriter::WriteTokens(const BlockCodes& c, std::span<const Token> tokens) {
    const TokenTable table = MakeTokenTable(c, rowBytes_);
    // A local copy of the writer: the compiler keeps its state in registers,
    // which the stores into the output cannot alias.
    BitWriter bits = bits_;
    std::size_t k = 0;
    for (; k + 2 <= tokens.size(); k += 2) {
        const WideBits& first = table[tokens[k]];
        const WideBits& second = table[tokens[k + 1]];
        const int count = first.count + second.count;
        if (count <= 32) {
            bits.Put(static_cast<std::uint32_t>(first.bits | second.bits << first.count), count);
        } else {
            bits.PutWide(first.bits, first.count);
            bits.PutWide(second.bits, second.count);
        }
    }
    if (k < tokens.size()) bits.PutWide(table[tokens[k]].bits, table[tokens[k]].count);
    bits.Put(c.literals.codes[kEndOfBlock], c.literals.lengths[kEndOfBlock]);
    bits_ = bits;
}

// The bytes as stored blocks of at most 65535 bytes each.
void BlockWriter::WriteStored(std::size_t begin, std::size_t end, bool last) {
    do {
        const std::size_t size = std::min(end - begin, kMaxStored);
        const bool final = last && begin + size == end;
        bits_.Reserve(8);
        bits_.Put(final ? 1 : 0, 1);
        bits_.Put(0, 2);  // stored
        bits_.Align();
        bits_.Put(static_cast<std::uint32_t>(size), 16);
        bits_.Put(static_cast<std::uint32_t>(~size & 0xFFFF), 16);
        bits_.PutBytes(bytes_.substr(begin, size));
        begin += size;
    } while (begin < end);
}

}  // namespace codecs::deflate
