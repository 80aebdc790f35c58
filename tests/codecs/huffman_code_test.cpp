// The Huffman construction and the code-length encoding of the stream
// writer's block headers, as tables of small cases worked out by hand, and
// every code checked for being complete, prefix-free, canonical and within
// its length limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/code_lengths.h"
#include "codecs/huffman_code.h"

namespace {

using codecs::deflate::Code;
using codecs::deflate::LengthToken;

// A symbol's code as the bits are sent, first bit first (the code is held
// bit-reversed, first bit lowest).
std::string Bits(const Code& code, std::size_t symbol) {
    std::string bits;
    for (int i = 0; i < code.lengths[symbol]; ++i) bits += (code.codes[symbol] >> i & 1) != 0 ? '1' : '0';
    return bits;
}

// Complete (Kraft's sum is exactly one), prefix-free, within maxBits, and
// canonical as far as codes of one length follow symbol order.
void ExpectSoundCode(const Code& code, int maxBits) {
    std::vector<std::string> codes;
    std::uint64_t kraft = 0;  // in units of 2^-maxBits
    for (std::size_t s = 0; s < code.lengths.size(); ++s) {
        if (code.lengths[s] == 0) continue;
        ASSERT_LE(code.lengths[s], maxBits);
        kraft += std::uint64_t{1} << (maxBits - code.lengths[s]);
        codes.push_back(Bits(code, s));
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << maxBits) << "not complete";
    for (std::size_t a = 0; a < codes.size(); ++a) {
        for (std::size_t b = a + 1; b < codes.size(); ++b) {
            EXPECT_NE(codes[b].rfind(codes[a], 0), 0u) << codes[a] << " is a prefix of " << codes[b];
            EXPECT_NE(codes[a].rfind(codes[b], 0), 0u) << codes[b] << " is a prefix of " << codes[a];
            if (codes[a].size() == codes[b].size()) {
                EXPECT_LT(codes[a], codes[b]) << "not in symbol order";
            }
        }
    }
}

TEST(HuffmanCode, CodesFromWeights) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> weights;
        int maxBits;
        std::vector<std::uint8_t> lengths;
        std::vector<std::string> codes;  // of the symbols with a code, in symbol order
    } cases[] = {
        {"two equal weights", {5, 5}, 15, {1, 1}, {"0", "1"}},
        {"halving weights", {8, 4, 2, 1, 1}, 15, {1, 2, 3, 4, 4}, {"0", "10", "110", "1110", "1111"}},
        // The first unused symbol stands in, so that the code is complete.
        {"one symbol used", {0, 0, 7, 0}, 15, {1, 0, 1, 0}, {"0", "1"}},
        {"no symbol used", {0, 0, 0}, 15, {1, 1, 0}, {"0", "1"}},
        // Equal weights are taken in symbol order: 0 and 1 are paired first.
        {"three equal weights", {1, 1, 1}, 15, {2, 2, 1}, {"10", "11", "0"}},
        // A leaf goes before an inner node of the same weight, which keeps
        // the tree shallow.
        {"a leaf and an inner node of one weight", {1, 1, 2, 2}, 15, {2, 2, 2, 2}, {"00", "01", "10", "11"}},
        // Unlimited, these weights would give lengths 1 to 8; halved four
        // times (none below 1) they give a tree four deep.
        {"weights flattened to the limit",
         {1, 1, 2, 4, 8, 16, 32, 64, 128},
         4,
         {4, 4, 4, 4, 4, 4, 3, 2, 2},
         {"1010", "1011", "1100", "1101", "1110", "1111", "100", "00", "01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Code code = codecs::deflate::MakeCode(c.weights, c.maxBits);
        EXPECT_EQ(code.lengths, c.lengths);
        std::vector<std::string> codes;
        for (std::size_t s = 0; s < code.lengths.size(); ++s) {
            if (code.lengths[s] != 0) codes.push_back(Bits(code, s));
        }
        EXPECT_EQ(codes, c.codes);
        ExpectSoundCode(code, c.maxBits);
    }
}

TEST(HuffmanCode, LargeAlphabetsStayWithinTheirLimits) {
    // Fibonacci weights make the deepest trees; deflate's literal codes may
    // be 15 bits long, its code-length code 7.
    std::vector<std::uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 40)
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    std::vector<std::uint32_t> literals(286, 0);
    for (std::size_t s = 0; s < literals.size(); ++s) literals[s] = s % 3 == 0 ? 0 : fibonacci[s % 40];
    const struct {
        const char* what;
        std::vector<std::uint32_t> weights;
        int maxBits;
    } cases[] = {
        {"40 Fibonacci weights, 15 bits", fibonacci, 15},
        {"19 Fibonacci weights, 7 bits", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
        {"a literal alphabet with gaps", literals, 15},
        {"every literal alike", std::vector<std::uint32_t>(286, 3), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSoundCode(codecs::deflate::MakeCode(c.weights, c.maxBits), c.maxBits);
    }
    // Without a limit in the way, the lengths are the tree's own depths.
    EXPECT_EQ(codecs::deflate::HuffmanLengths({1, 1, 2, 3, 5}), (std::vector<std::uint8_t>{4, 4, 3, 2, 1}));
}

std::vector<std::uint8_t> Lengths(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::uint8_t> lengths;
    for (const auto& [length, count] : runs) lengths.insert(lengths.end(), count, static_cast<std::uint8_t>(length));
    return lengths;
}

TEST(CodeLengths, RunsAsTheCodeLengthAlphabetSendsThem) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> lengths;
        std::vector<LengthToken> tokens;
    } cases[] = {
        {"none", {}, {}},
        {"lengths that differ", Lengths({{3, 1}, {5, 1}, {0, 1}, {7, 1}}), {{3, 0}, {5, 0}, {0, 0}, {7, 0}}},
        {"a length three times: too few to repeat", Lengths({{3, 3}}), {{3, 0}, {3, 0}, {3, 0}}},
        {"a length four times: sent, then repeated three times", Lengths({{3, 4}}), {{3, 0}, {16, 0}}},
        {"a length seven times: sent, then repeated six times", Lengths({{5, 7}}), {{5, 0}, {16, 3}}},
        {"a length nine times: the rest after six too few to repeat",
         Lengths({{5, 9}}),
         {{5, 0}, {16, 3}, {5, 0}, {5, 0}}},
        {"a length ten times: repeated six times, then three", Lengths({{5, 10}}), {{5, 0}, {16, 3}, {16, 0}}},
        {"two zeros", Lengths({{0, 2}}), {{0, 0}, {0, 0}}},
        {"three zeros", Lengths({{0, 3}}), {{17, 0}}},
        {"ten zeros", Lengths({{0, 10}}), {{17, 7}}},
        {"eleven zeros", Lengths({{0, 11}}), {{18, 0}}},
        {"138 zeros", Lengths({{0, 138}}), {{18, 127}}},
        {"140 zeros: two left over", Lengths({{0, 140}}), {{18, 127}, {0, 0}, {0, 0}}},
        {"141 zeros", Lengths({{0, 141}}), {{18, 127}, {17, 0}}},
        {"300 zeros", Lengths({{0, 300}}), {{18, 127}, {18, 127}, {18, 13}}},
        {"runs of lengths and zeros", Lengths({{8, 5}, {0, 4}, {8, 1}}), {{8, 0}, {16, 1}, {17, 1}, {8, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LengthToken> tokens = codecs::deflate::RunLengths(c.lengths);
        EXPECT_EQ(tokens, c.tokens);
    }
}

}  // namespace
