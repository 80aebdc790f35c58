// The zlib stream's Adler-32 kept row by row from how each byte differs from
// the one a row above it: bytes that a match at the row distance covers are
// known to equal those above and cost nothing, so a row that repeats the one
// above is free. The stream writer's fast path, told of the bytes from the
// matcher's tokens and checked against the plain Adler32 of adler32.h.
// Conventions: a byte's change is d[k] - d[k - rowBytes], from zero in the
// first row; the sums of changes are exact until a row is folded into the
// totals modulo 65521.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace codecs {

inline constexpr std::uint64_t kAdlerModulus = 65521;

// The change of bytes from those above them over a span, as the checksum
// takes it: their sum, and their sum weighted by offset in the span.
struct ByteChanges {
    std::int64_t sum = 0, weighted = 0;
};

// Adds the changes of a span that starts `offset` bytes into the total's.
inline void AddAt(ByteChanges& total, std::size_t offset, const ByteChanges& span) {
    total.sum += span.sum;
    total.weighted += static_cast<std::int64_t>(offset) * span.sum + span.weighted;
}

// The changes of the bytes here[0, length) from those above them (from zero
// where above is null).
inline ByteChanges SpanChanges(const unsigned char* here, const unsigned char* above, std::size_t length) {
    // Eight bytes at a time in 16-bit lanes, even and odd bytes apart: each
    // lane holds a byte's change plus 256 (1..511). Multiplying by lane
    // weights gathers the weighted sum of the lanes in the top lane.
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr std::uint64_t kLaneBias = 0x0100010001000100ull;
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    constexpr std::uint64_t kEvenWeights = 0x0000000200040006ull;  // bytes 0, 2, 4, 6
    constexpr std::uint64_t kOddWeights = 0x0001000300050007ull;   // bytes 1, 3, 5, 7
    ByteChanges changes;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t d, u = 0;
        std::memcpy(&d, here + i, 8);
        if (above != nullptr) std::memcpy(&u, above + i, 8);
        const std::uint64_t even = (d & kEvenBytes) + kLaneBias - (u & kEvenBytes);
        const std::uint64_t odd = ((d >> 8) & kEvenBytes) + kLaneBias - ((u >> 8) & kEvenBytes);
        const auto sum = static_cast<std::int64_t>(((even + odd) * kOnes) >> 48) - 8 * 256;
        const auto weighted =
            static_cast<std::int64_t>(((even * kEvenWeights) >> 48) + ((odd * kOddWeights) >> 48)) - 28 * 256;
        changes.sum += sum;
        changes.weighted += static_cast<std::int64_t>(i) * sum + weighted;
    }
    for (; i < length; ++i) {
        const std::int64_t change = std::int64_t{here[i]} - (above != nullptr ? above[i] : 0);
        changes.sum += change;
        changes.weighted += static_cast<std::int64_t>(i) * change;
    }
    return changes;
}

// The Adler-32 of bytes laid out in rows, told only of the bytes that may
// differ from the row above: every other byte is taken to equal the one
// above it, so each row starts from the sums of the row above (zeros above
// the first row). A is 1 + sum(d[k]) and B is n + sum((n - k) d[k]), so only
// sum(d[k]) and sum(k d[k]) are needed: per row, its sum and its sum weighted
// by column, folded into the totals modulo 65521 as the row ends.
class RowAdler32 {
public:
    RowAdler32(const unsigned char* data, std::size_t size, std::size_t rowBytes)
        : data_(data), size_(size), rowBytes_(rowBytes), fullEnd_(size / rowBytes * rowBytes) {}

    // Bytes [begin, end) may differ from those above them. Bytes are told
    // of in order, each once.
    void Fresh(std::size_t begin, std::size_t end) {
        end = std::min(end, fullEnd_);
        while (begin < end) {
            ToRowOf(begin);
            const std::size_t rowEnd = std::min(end, rowStart_ + rowBytes_);
            const unsigned char* above = rowStart_ > 0 ? data_ + begin - rowBytes_ : nullptr;
            Add(begin, SpanChanges(data_ + begin, above, rowEnd - begin));
            begin = rowEnd;
        }
    }

    // The checksum of all the bytes.
    std::uint32_t Finish() {
        while (rowStart_ < fullEnd_) NextRow();
        if (rowStart_ < size_) {
            // A short last row, summed from its own bytes.
            row_ = {};
            Add(rowStart_, SpanChanges(data_ + rowStart_, nullptr, size_ - rowStart_));
            Fold();
        }
        const std::uint64_t n = size_ % kAdlerModulus;
        const std::uint64_t total = total_ % kAdlerModulus;
        const auto a = static_cast<std::uint32_t>((1 + total) % kAdlerModulus);
        const auto b = static_cast<std::uint32_t>((n + n * total + kAdlerModulus - weightedTotal_ % kAdlerModulus) %
                                                  kAdlerModulus);
        return b << 16 | a;
    }

private:
    void Add(std::size_t begin, const ByteChanges& changes) { AddAt(row_, begin - rowStart_, changes); }

    void ToRowOf(std::size_t at) {
        while (at >= rowStart_ + rowBytes_) NextRow();
    }

    // Folds the row into the totals; its sums are where the next row's
    // start.
    void NextRow() {
        Fold();
        rowStart_ += rowBytes_;
        rowStartModulo_ += rowBytes_;  // rowBytes is below the modulus
        if (rowStartModulo_ >= kAdlerModulus) rowStartModulo_ -= kAdlerModulus;
    }

    // The totals stay below 2^63: the plain one is exact, the weighted one
    // is reduced once it passes 2^62 (a row of at most 32768 bytes adds less
    // than 2^40 to it).
    void Fold() {
        total_ += static_cast<std::uint64_t>(row_.sum);
        weightedTotal_ +=
            rowStartModulo_ * static_cast<std::uint64_t>(row_.sum) + static_cast<std::uint64_t>(row_.weighted);
        if (weightedTotal_ >= std::uint64_t{1} << 62) weightedTotal_ %= kAdlerModulus;
    }

    const unsigned char* data_;
    std::size_t size_, rowBytes_;
    std::size_t fullEnd_;  // the end of the last whole row
    std::size_t rowStart_ = 0;
    std::uint64_t rowStartModulo_ = 0;
    ByteChanges row_;  // the current row's sums, exact
    std::uint64_t total_ = 0, weightedTotal_ = 0;
};

}  // namespace codecs
