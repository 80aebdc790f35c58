// The deflate format's fixed facts (RFC 1951), shared by the pieces of the
// stream writer: the alphabets' sizes, the length and distance codes' bases
// and extra bits, the order of the code-length code's lengths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace codecs::deflate {

inline constexpr std::size_t kMinMatch = 3;
inline constexpr std::size_t kMaxMatch = 258;
inline constexpr std::size_t kMaxStored = 65535;

inline constexpr int kLiteralSymbols = 286;  // 256 literals, end of block, 29 lengths
inline constexpr int kDistanceSymbols = 30;
inline constexpr int kCodeLengthSymbols = 19;
inline constexpr int kEndOfBlock = 256;
inline constexpr int kFirstLengthSymbol = 257;
inline constexpr int kMaxCodeBits = 15;
inline constexpr int kMaxCodeLengthBits = 7;

inline constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are sent.
inline constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

// The index into kLengthBase of each match length, made at compile time.
inline constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthIndex = [] {
    std::array<std::uint8_t, kMaxMatch + 1> index{};
    for (std::size_t length = kMinMatch, i = 0; length <= kMaxMatch; ++length) {
        while (i + 1 < kLengthBase.size() && kLengthBase[i + 1] <= length) ++i;
        index[length] = static_cast<std::uint8_t>(i);
    }
    return index;
}();

// The index into kDistanceBase of a distance (1..32768).
inline int DistanceIndex(std::size_t distance) {
    int i = 0;
    while (i + 1 < static_cast<int>(kDistanceBase.size()) && kDistanceBase[i + 1] <= distance) ++i;
    return i;
}

}  // namespace codecs::deflate
