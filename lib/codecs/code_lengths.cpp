// The code-length encoding of a dynamic block's header.
#include "codecs/code_lengths.h"

#include <algorithm>

namespace codecs::deflate {

std::vector<LengthToken> RunLengths(const std::vector<std::uint8_t>& lengths) {
    std::vector<LengthToken> tokens;
    for (std::size_t at = 0; at < lengths.size();) {
        const std::uint8_t length = lengths[at];
        std::size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == length) ++run;
        at += run;
        if (length == 0) {
            while (run >= 11) {
                const std::size_t n = std::min<std::size_t>(run, 138);
                tokens.push_back({18, static_cast<std::uint8_t>(n - 11)});
                run -= n;
            }
            if (run >= 3) {
                tokens.push_back({17, static_cast<std::uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            tokens.push_back({length, 0});
            --run;
            while (run >= 3) {
                const std::size_t n = std::min<std::size_t>(run, 6);
                tokens.push_back({16, static_cast<std::uint8_t>(n - 3)});
                run -= n;
            }
        }
        for (; run > 0; --run) tokens.push_back({length, 0});
    }
    return tokens;
}

BlockCodes MakeBlockCodes(const std::vector<std::uint32_t>& literalWeights,
                          const std::vector<std::uint32_t>& distanceWeights) {
    BlockCodes c;
    c.literals = MakeCode(literalWeights, kMaxCodeBits);
    c.distances = MakeCode(distanceWeights, kMaxCodeBits);
    while (c.literals.lengths[c.literalCount - 1] == 0) --c.literalCount;
    while (c.distances.lengths[c.distanceCount - 1] == 0) --c.distanceCount;
    std::vector<std::uint8_t> allLengths(c.literals.lengths.begin(), c.literals.lengths.begin() + c.literalCount);
    allLengths.insert(allLengths.end(), c.distances.lengths.begin(), c.distances.lengths.begin() + c.distanceCount);
    c.lengthTokens = RunLengths(allLengths);
    std::vector<std::uint32_t> lengthWeights(kCodeLengthSymbols, 0);
    for (const LengthToken& t : c.lengthTokens) ++lengthWeights[t.symbol];
    c.lengthCode = MakeCode(lengthWeights, kMaxCodeLengthBits);
    while (c.orderCount > 4 && c.lengthCode.lengths[kCodeLengthOrder[c.orderCount - 1]] == 0) --c.orderCount;
    return c;
}

std::uint64_t HeaderBits(const BlockCodes& c) {
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * c.orderCount;
    for (const LengthToken& t : c.lengthTokens) bits += c.lengthCode.lengths[t.symbol] + RepeatExtraBits(t.symbol);
    return bits;
}

void WriteHeader(BitWriter& bits, const BlockCodes& c) {
    bits.Put(static_cast<std::uint32_t>(c.literalCount - kFirstLengthSymbol), 5);
    bits.Put(static_cast<std::uint32_t>(c.distanceCount - 1), 5);
    bits.Put(static_cast<std::uint32_t>(c.orderCount - 4), 4);
    for (int i = 0; i < c.orderCount; ++i) bits.Put(c.lengthCode.lengths[kCodeLengthOrder[i]], 3);
    for (const LengthToken& t : c.lengthTokens) {
        bits.Put(c.lengthCode.codes[t.symbol], c.lengthCode.lengths[t.symbol]);
        bits.Put(t.extra, RepeatExtraBits(t.symbol));
    }
}

}  // namespace codecs::deflate
