// The zlib stream writer against zlib itself: every stream inflates back to
// its bytes, its Adler-32 checked by zlib, for runs, repeated rows, data that
// does not pack, and the edges of the block, match and stored sizes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "codecs/deflate.h"
#include "noise.h"

namespace {

struct Input {
    const char* name;
    std::string bytes;
    std::size_t rowBytes;
};

// Rows of 321 bytes, each the one above with a few bytes changed.
std::string RowsAlike() {
    std::mt19937 random(7);
    std::string row(321, '\0');
    std::string bytes;
    for (int y = 0; y < 480; ++y) {
        row[random() % 321] = static_cast<char>(random() & 0xFF);
        bytes += row;
    }
    return bytes;
}

std::string Repeated(const std::string& part, int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) bytes += part;
    return bytes;
}

// A row of noise, then one that repeats its first `length` bytes and then
// differs from it.
std::string RowRepeatedFor(std::size_t length) {
    const std::string row = Noise(321, 5);
    std::string next = row.substr(0, length);
    next += static_cast<char>(row[length] ^ 0x55);
    next += Noise(321 - next.size(), 6);
    return row + next;
}

// Rows of the widest window of bytes whose values are ever rarer (value v
// half as often as v - 1), where the second row repeats 240 bytes of the
// first: that one match's rare length code, its extra bits and the far
// distance's take more than 32 bits.
std::string RareFarMatch() {
    std::mt19937 random(10);
    std::string bytes(3 * 32768, '\0');
    for (char& c : bytes) c = static_cast<char>(std::countr_zero(random() | 0x8000u));
    std::copy_n(bytes.begin() + 1000, 240, bytes.begin() + 32768 + 1000);
    return bytes;
}

std::vector<Input> Inputs() {
    return {
        {"empty", "", 321},
        {"one byte", "x", 321},
        {"two bytes", "xx", 1},
        {"a run far longer than a match", std::string(100000, '\x11'), 321},
        {"rows alike", RowsAlike(), 321},
        {"rows alike, no row distance", RowsAlike(), 1},
        {"a short period",
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "abcab"[i % 5];
             return s;
         }(),
         7},
        // More than one block of tokens, and stored blocks of 65535 bytes
        // and less.
        {"noise", Noise(200000, 1), 321},
        {"noise between runs", std::string(70000, '\0') + Noise(70000, 2) + std::string(70000, '\xFF'), 321},
        {"bytes of 0xFF past the checksum's block", std::string(6000, '\xFF'), 321},
        {"rows equal to the row above", Repeated(Noise(321, 4), 30), 321},
        // Row matches of 259 and 260 bytes: no piece may be left shorter
        // than three.
        {"a row match one past the longest", RowRepeatedFor(259), 321},
        {"a row match two past the longest", RowRepeatedFor(260), 321},
        // Runs that start inside rows of noise and go on over several row
        // ends.
        {"runs crossing row ends", Noise(17, 7) + std::string(40, 'A') + Noise(30, 8) + std::string(45, 'B'), 7},
        {"rows alike and a short last row", RowsAlike() + "xyz", 321},
        {"rows of the widest window",
         [] {
             std::string bytes = Repeated(Noise(32768, 9), 3);
             bytes[40000] ^= 1;
             bytes[70000] = bytes[69999];
             return bytes;
         }(),
         32768},
        {"a match whose bits pass 32", RareFarMatch(), 32768},
        // A = 1 + 65520 and B = 65521: sums that land on the modulus itself.
        {"the sum A at the modulus", std::string(256, '\xFF') + '\xF0', 321},
        {"the sum B at the modulus", std::string(65521, '\0'), 321},
    };
}

std::string Inflate(const std::string& stream, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf length = out.size();
    const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    if (status != Z_OK) return "inflate failed with " + std::to_string(status);
    out.resize(length);
    return out;
}

TEST(Deflate, EveryStreamInflatesToItsBytes) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        const std::string stream = codecs::ZlibCompress(input.bytes, input.rowBytes);
        EXPECT_TRUE(Inflate(stream, input.bytes.size()) == input.bytes);
    }
}

// Six rows of 12 bytes: runs of 5, each row with one letter of its own.
std::string RowsWithALetterEach() {
    std::string bytes;
    for (int y = 0; y < 6; ++y) {
        std::string row(12, '\x05');
        row[y] = static_cast<char>('a' + y);
        row[11 - y] = 'z';
        bytes += row;
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        text += "0123456789ABCDEF"[c >> 4];
        text += "0123456789ABCDEF"[c & 15];
    }
    return text;
}

// The same bytes give the same stream, bit for bit: a chart is saved alike
// on every platform and by every version. Symbols of equal weight (the
// rarest letters, the end of block, the code lengths) are ordered by symbol
// when the codes are made, and a block is stored just where that takes fewer
// bits than coding it.
TEST(Deflate, TheStreamIsFixedToTheBit) {
    const struct {
        const char* what;
        std::string bytes;
        std::size_t rowBytes;
        const char* stream;
    } cases[] = {
        {"weights 16, 8, 4, 2, 1, 1 and the end of block", "abacabadabacabaeabacabadabacabaf", 1000,
         "780105C10101002000C3A0ACEC6AFF08824C8E4CAE4C8E4CDE07C9EF0C40"},
        {"letters of a pangram", "the quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs",
         1000,
         "780105C10701C0200C04402BEFA36A5A081BC25EEA7BD70DA10C2B3CBECA2B41F1861B3137F0A48A6E08E1BD0792F583FC0A8F78F0F1"
         "C6B2DD40D949907C2921D832B8C20DDD7E1C061EDE"},
        // Stored, where the coded block would take more bits: by many, and
        // by only a few; coded, where that takes one bit less than storing.
        {"six letters", "beeddb", 44, "7801010600F9FF62656564646208350257"},
        {"fourteen letters", "efgebccddfedfb", 71, "7801010E00F1FF65666765626363646466656466622954057F"},
        {"ten letters", "babbabbbab", 19, "780105C181000000008020D6F387B844C8150703D2"},
        {"runs and rows", RowsWithALetterEach(), 12,
         "78013DC6B90D00300CC4B04A83E61D42D30707C361C5C127B32FB0EA123B977240DA9578E612065E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stream = codecs::ZlibCompress(c.bytes, c.rowBytes);
        EXPECT_EQ(Hex(stream), c.stream);
        EXPECT_TRUE(Inflate(stream, c.bytes.size()) == c.bytes);
    }
}

TEST(Deflate, RowsOfEveryDistanceCodeInflateToTheirBytes) {
    // Three rows of noise, each the one above with a byte changed, for a row
    // length at each end of every distance code's range: the row matches
    // take every base and number of extra bits of the distance codes.
    const std::size_t codeEnds[] = {1,    2,     3,     4,     5,     6,     7,     8,    9,    12,   13,   16,
                                    17,   24,    25,    32,    33,    48,    49,    64,   65,   96,   97,   128,
                                    129,  192,   193,   256,   257,   384,   385,   512,  513,  768,  769,  1024,
                                    1025, 1536,  1537,  2048,  2049,  3072,  3073,  4096, 4097, 6144, 6145, 8192,
                                    8193, 12288, 12289, 16384, 16385, 24576, 24577, 32768};
    for (const std::size_t rowBytes : codeEnds) {
        SCOPED_TRACE(rowBytes);
        std::string bytes = Repeated(Noise(rowBytes, 12), 3);
        bytes[rowBytes + rowBytes / 2] ^= 0x5A;
        bytes[2 * rowBytes + rowBytes / 3] ^= 0x3C;
        EXPECT_TRUE(Inflate(codecs::ZlibCompress(bytes, rowBytes), bytes.size()) == bytes);
    }
}

TEST(Deflate, RunsAndRowsPackSmallAndNoiseBarelyGrows) {
    EXPECT_LT(codecs::ZlibCompress(std::string(154080, '\0'), 321).size(), 1000u);
    EXPECT_LT(codecs::ZlibCompress(RowsAlike(), 321).size(), 6000u);
    EXPECT_LT(codecs::ZlibCompress(Repeated(Noise(321, 4), 480), 321).size(), 1200u);
    const std::string noise = Noise(154080, 3);
    EXPECT_LT(codecs::ZlibCompress(noise, 321).size(), noise.size() + noise.size() / 100);
}

}  // namespace
