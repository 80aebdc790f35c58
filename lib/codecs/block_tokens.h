// What the matcher hands to the block writer: a block's tokens (literal
// bytes and matches at the run or the row distance) with the weights of
// their symbols, counted as the tokens come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codecs/deflate_format.h"

namespace codecs::deflate {

// A literal byte (below 256), or a match of 3..258 bytes: its length plus
// kRun for distance 1 or kRow for the row distance.
using Token = std::uint16_t;
inline constexpr Token kRun = 0x200;
inline constexpr Token kRow = 0x400;
inline constexpr Token kMatchLengthMask = 0x1FF;

// Tokens per block: bounds the token buffer and lets the codes follow the
// picture's parts; a whole chart usually fits in one.
inline constexpr std::size_t kBlockTokens = 16384;

class BlockTokens {
public:
    BlockTokens() : tokens_(new Token[kBlockTokens]), literalWeights_(kLiteralSymbols) { Clear(); }

    void Literal(unsigned char byte) {
        tokens_[count_++] = byte;
        ++literalWeights_[byte];
    }

    // A match of kMinMatch..kMaxMatch bytes at distance kRun or kRow.
    void Match(std::size_t length, Token distance) {
        tokens_[count_++] = static_cast<Token>(distance | length);
        ++literalWeights_[kFirstLengthSymbol + kLengthIndex[length]];
        ++(distance == kRow ? rows_ : runs_);
    }

    std::size_t Room() const { return kBlockTokens - count_; }
    bool Full() const { return count_ == kBlockTokens; }

    void Clear() {
        count_ = 0;
        std::fill(literalWeights_.begin(), literalWeights_.end(), 0);
        literalWeights_[kEndOfBlock] = 1;
        runs_ = rows_ = 0;
    }

    std::span<const Token> Tokens() const { return {tokens_.get(), count_}; }
    const std::vector<std::uint32_t>& LiteralWeights() const { return literalWeights_; }
    // The weights of the distance codes, the row distance being rowBytes.
    std::vector<std::uint32_t> DistanceWeights(std::size_t rowBytes) const {
        std::vector<std::uint32_t> weights(kDistanceSymbols, 0);
        weights[DistanceIndex(1)] += runs_;
        weights[DistanceIndex(rowBytes)] += rows_;
        return weights;
    }

private:
    std::unique_ptr<Token[]> tokens_;  // the first count_ are held
    std::size_t count_ = 0;
    std::vector<std::uint32_t> literalWeights_;
    std::uint32_t runs_ = 0, rows_ = 0;
};

// How many bytes a token covers.
inline std::size_t TokenBytes(Token token) { return token < kRun ? 1 : token & kMatchLengthMask; }

}  // namespace codecs::deflate
