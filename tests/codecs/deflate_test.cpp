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
        {"a short period", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "abcab"[i % 5];
             return s;
         }(), 7},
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
        {"rows of the widest window", [] {
             std::string bytes = Repeated(Noise(32768, 9), 3);
             bytes[40000] ^= 1;
             bytes[70000] = bytes[69999];
             return bytes;
         }(), 32768},
        {"a match whose bits pass 32", RareFarMatch(), 32768},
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
        const std::string stream = screen::ZlibCompress(input.bytes, input.rowBytes);
        EXPECT_TRUE(Inflate(stream, input.bytes.size()) == input.bytes);
    }
}

TEST(Deflate, RunsAndRowsPackSmallAndNoiseBarelyGrows) {
    EXPECT_LT(screen::ZlibCompress(std::string(154080, '\0'), 321).size(), 1000u);
    EXPECT_LT(screen::ZlibCompress(RowsAlike(), 321).size(), 6000u);
    EXPECT_LT(screen::ZlibCompress(Repeated(Noise(321, 4), 480), 321).size(), 1200u);
    const std::string noise = Noise(154080, 3);
    EXPECT_LT(screen::ZlibCompress(noise, 321).size(), noise.size() + noise.size() / 100);
}

}  // namespace
