// The zlib stream writer: LZ77 at the run and row distances, then per block
// of tokens either deflate's dynamic Huffman codes or stored bytes, whichever
// is smaller. Bits go out least significant first, Huffman codes bit-reversed,
// as deflate packs them.
#include "deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace screen {
namespace {

// Words are loaded and stored with memcpy and read as little-endian: the
// first byte in memory is the low byte (matching, Adler-32, the bit writer).
static_assert(std::endian::native == std::endian::little, "the stream writer reads words as little-endian");

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxStored = 65535;
// Tokens per block: bounds the token buffer and lets the codes follow the
// picture's parts.
constexpr std::size_t kBlockTokens = 4096;
constexpr std::uint32_t kAdlerModulus = 65521;
// The most bytes whose sums cannot overflow 32 bits before the modulo.
constexpr std::size_t kAdlerBlock = 5552;

constexpr int kLiteralSymbols = 286;  // 256 literals, end of block, 29 lengths
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are sent.
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A literal byte (below 256) or a match: bit 31, then the index of its
// length code (bits 0-4) and the length's extra value (5-9), the index of its
// distance code (10-14) and the distance's extra value (15-27).
using Token = std::uint32_t;
constexpr Token kMatchFlag = 0x80000000u;

// The index into kLengthBase of each match length, and into kDistanceBase
// of each distance (1..256 directly, larger ones by 128s), made at compile
// time.
constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthIndex = [] {
    std::array<std::uint8_t, kMaxMatch + 1> index{};
    for (std::size_t length = kMinMatch, i = 0; length <= kMaxMatch; ++length) {
        while (i + 1 < kLengthBase.size() && kLengthBase[i + 1] <= length) ++i;
        index[length] = static_cast<std::uint8_t>(i);
    }
    return index;
}();

constexpr int DistanceIndexBySearch(std::size_t distance) {
    int i = 0;
    while (i + 1 < static_cast<int>(kDistanceBase.size()) && kDistanceBase[i + 1] <= distance) ++i;
    return i;
}

constexpr std::array<std::uint8_t, 512> kDistanceIndex = [] {
    std::array<std::uint8_t, 512> index{};
    for (std::size_t d = 1; d <= 256; ++d) index[d - 1] = static_cast<std::uint8_t>(DistanceIndexBySearch(d));
    // From 257 on, every code covers whole multiples of 128.
    for (std::size_t k = 2; k < 256; ++k) index[256 + k] = static_cast<std::uint8_t>(DistanceIndexBySearch(k * 128 + 1));
    return index;
}();

int LengthIndex(std::size_t length) { return kLengthIndex[length]; }

int DistanceIndex(std::size_t distance) {
    const std::size_t d = distance - 1;
    return d < 256 ? kDistanceIndex[d] : kDistanceIndex[256 + (d >> 7)];
}

// How far the bytes from `at` repeat those `distance` before them, at most
// `limit` bytes; compared eight bytes at a time.
std::size_t MatchLength(const unsigned char* data, std::size_t at, std::size_t distance, std::size_t limit) {
    if (data[at] != data[at - distance]) return 0;  // the usual answer, at once
    std::size_t length = 0;
    while (length + 8 <= limit) {
        std::uint64_t here, there;
        std::memcpy(&here, data + at + length, 8);
        std::memcpy(&there, data + at + length - distance, 8);
        if (here != there) return length + static_cast<std::size_t>(std::countr_zero(here ^ there) / 8);
        length += 8;
    }
    while (length < limit && data[at + length] == data[at + length - distance]) ++length;
    return length;
}

// Writes into out from its current end; room is made by Reserve, and Finish
// cuts out to what was written.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out), used_(out.size()) {}

    // Room for at least `bytes` more bytes of output.
    void Reserve(std::size_t bytes) {
        const std::size_t needed = used_ + bytes + 8;  // Put stores eight bytes at a time
        if (out_.size() < needed) out_.resize(std::max(needed, 2 * out_.size()));
    }

    // The low `count` bits of value (count <= 32).
    void Put(std::uint32_t value, int count) {
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += count;
        if (count_ >= 32) {
            // Little-endian: the low four bytes are the next 32 bits.
            const std::uint64_t word = bits_;
            std::memcpy(out_.data() + used_, &word, 8);
            used_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
    }

    // Pads with zero bits to a whole byte and writes out what is held.
    void Align() {
        Reserve(8);
        for (; count_ > 0; count_ -= 8) {
            out_[used_++] = static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
        }
        bits_ = 0;
        count_ = 0;
    }

    // Bytes as they are, from a byte boundary.
    void PutBytes(std::string_view bytes) {
        Align();
        Reserve(bytes.size());
        std::memcpy(out_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }

    void Finish() {
        Align();
        out_.resize(used_);
    }

private:
    std::string& out_;
    std::size_t used_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// A prefix code: the length and the bit-reversed code of each symbol.
struct Code {
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> codes;
};

// Huffman code lengths for the frequencies, from the tree the two-queue
// method builds over the leaves sorted by weight.
void HuffmanLengths(const std::vector<std::uint32_t>& weights, std::vector<std::uint8_t>& lengths) {
    std::vector<int> leaves;
    for (int s = 0; s < static_cast<int>(weights.size()); ++s) {
        if (weights[s] > 0) leaves.push_back(s);
    }
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return weights[a] < weights[b]; });
    const int n = static_cast<int>(leaves.size());
    // Nodes 0..n-1 are the leaves in order, n.. the inner nodes as made.
    std::vector<std::uint64_t> weight(2 * n);
    std::vector<int> parent(2 * n, -1);
    for (int i = 0; i < n; ++i) weight[i] = weights[leaves[i]];
    int nextLeaf = 0, nextInner = n, made = n;
    auto take = [&]() {
        if (nextLeaf < n && (nextInner == made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
        return nextInner++;
    };
    while (made < 2 * n - 1) {
        const int a = take();
        const int b = take();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
        ++made;
    }
    std::vector<std::uint8_t> depth(2 * n, 0);
    for (int node = 2 * n - 3; node >= 0; --node) depth[node] = static_cast<std::uint8_t>(depth[parent[node]] + 1);
    std::fill(lengths.begin(), lengths.end(), 0);
    for (int i = 0; i < n; ++i) lengths[leaves[i]] = depth[i];
}

// The canonical code for the weights with no code longer than maxBits.
// Weights are flattened until the tree is shallow enough; at least two
// symbols get a code, so every code is complete.
Code MakeCode(std::vector<std::uint32_t> weights, int maxBits) {
    int used = 0;
    for (std::uint32_t w : weights) used += w > 0;
    for (std::size_t s = 0; used < 2; ++s) {
        if (weights[s] == 0) {
            weights[s] = 1;
            ++used;
        }
    }
    Code code;
    code.lengths.assign(weights.size(), 0);
    for (int shift = 0;; ++shift) {
        std::vector<std::uint32_t> flattened(weights.size());
        for (std::size_t s = 0; s < weights.size(); ++s) {
            flattened[s] = weights[s] == 0 ? 0 : std::max<std::uint32_t>(1, weights[s] >> shift);
        }
        HuffmanLengths(flattened, code.lengths);
        if (*std::max_element(code.lengths.begin(), code.lengths.end()) <= maxBits) break;
    }
    std::array<int, kMaxCodeBits + 2> countOfLength{};
    for (std::uint8_t length : code.lengths) ++countOfLength[length];
    countOfLength[0] = 0;
    std::array<int, kMaxCodeBits + 2> next{};
    for (int bits = 1, first = 0; bits <= kMaxCodeBits; ++bits) {
        first = (first + countOfLength[bits - 1]) << 1;
        next[bits] = first;
    }
    code.codes.assign(weights.size(), 0);
    for (std::size_t s = 0; s < weights.size(); ++s) {
        const int length = code.lengths[s];
        if (length == 0) continue;
        const int value = next[length]++;
        int reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1) << (length - 1 - i);
        code.codes[s] = static_cast<std::uint16_t>(reversed);
    }
    return code;
}

// One symbol of the code-length alphabet with its repeat count's extra bits.
struct LengthToken {
    std::uint8_t symbol;
    std::uint8_t extra;
};

// The code lengths as the code-length alphabet sends them: 16 repeats the
// previous length 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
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

constexpr int RepeatExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

// The tokens of a block with the weights of their symbols, counted as the
// tokens come.
class BlockTokens {
public:
    BlockTokens() : literalWeights_(kLiteralSymbols), distanceWeights_(kDistanceSymbols) {
        tokens_.reserve(kBlockTokens);
        Clear();
    }

    void Literal(unsigned char byte) {
        tokens_.push_back(byte);
        ++literalWeights_[byte];
    }

    void Match(std::size_t length, std::size_t distance) {
        const int lengthIndex = LengthIndex(length);
        const int distanceIndex = DistanceIndex(distance);
        tokens_.push_back(kMatchFlag | static_cast<Token>(lengthIndex) |
                          static_cast<Token>(length - kLengthBase[lengthIndex]) << 5 |
                          static_cast<Token>(distanceIndex) << 10 |
                          static_cast<Token>(distance - kDistanceBase[distanceIndex]) << 15);
        ++literalWeights_[257 + lengthIndex];
        ++distanceWeights_[distanceIndex];
        extraBits_ += kLengthExtra[lengthIndex] + kDistanceExtra[distanceIndex];
    }

    void Clear() {
        tokens_.clear();
        std::fill(literalWeights_.begin(), literalWeights_.end(), 0);
        std::fill(distanceWeights_.begin(), distanceWeights_.end(), 0);
        literalWeights_[kEndOfBlock] = 1;
        extraBits_ = 0;
    }

    const std::vector<Token>& Tokens() const { return tokens_; }
    const std::vector<std::uint32_t>& LiteralWeights() const { return literalWeights_; }
    const std::vector<std::uint32_t>& DistanceWeights() const { return distanceWeights_; }
    std::uint64_t ExtraBits() const { return extraBits_; }

private:
    std::vector<Token> tokens_;
    std::vector<std::uint32_t> literalWeights_, distanceWeights_;
    std::uint64_t extraBits_ = 0;
};

// One block of tokens covering bytes[begin, end), written with dynamic codes
// or stored, whichever takes fewer bits.
class BlockWriter {
public:
    BlockWriter(BitWriter& bits, std::string_view bytes) : bits_(bits), bytes_(bytes) {}

    void Write(const BlockTokens& block, std::size_t begin, std::size_t end, bool last) {
        const std::vector<Token>& tokens = block.Tokens();
        const std::vector<std::uint32_t>& literalWeights = block.LiteralWeights();
        const std::vector<std::uint32_t>& distanceWeights = block.DistanceWeights();
        const std::uint64_t extraBits = block.ExtraBits();
        const Code literals = MakeCode(literalWeights, kMaxCodeBits);
        const Code distances = MakeCode(distanceWeights, kMaxCodeBits);

        int literalCount = kLiteralSymbols;
        while (literals.lengths[literalCount - 1] == 0) --literalCount;
        int distanceCount = kDistanceSymbols;
        while (distances.lengths[distanceCount - 1] == 0) --distanceCount;
        std::vector<std::uint8_t> allLengths(literals.lengths.begin(), literals.lengths.begin() + literalCount);
        allLengths.insert(allLengths.end(), distances.lengths.begin(), distances.lengths.begin() + distanceCount);
        const std::vector<LengthToken> lengthTokens = RunLengths(allLengths);
        std::vector<std::uint32_t> lengthWeights(kCodeLengthSymbols, 0);
        for (const LengthToken& t : lengthTokens) ++lengthWeights[t.symbol];
        const Code lengthCode = MakeCode(lengthWeights, kMaxCodeLengthBits);
        int orderCount = kCodeLengthSymbols;
        while (orderCount > 4 && lengthCode.lengths[kCodeLengthOrder[orderCount - 1]] == 0) --orderCount;

        std::uint64_t codedBits = 3 + 5 + 5 + 4 + 3 * orderCount + extraBits;
        for (const LengthToken& t : lengthTokens) codedBits += lengthCode.lengths[t.symbol] + RepeatExtraBits(t.symbol);
        for (int s = 0; s < kLiteralSymbols; ++s) codedBits += std::uint64_t{literalWeights[s]} * literals.lengths[s];
        for (int s = 0; s < kDistanceSymbols; ++s) codedBits += std::uint64_t{distanceWeights[s]} * distances.lengths[s];
        const std::size_t size = end - begin;
        const std::uint64_t storedBits = 8 * (size + 5 * ((size + kMaxStored - 1) / kMaxStored + (size == 0)));
        if (storedBits < codedBits) {
            WriteStored(begin, end, last);
            return;
        }

        bits_.Reserve(codedBits / 8 + 16);  // the block's size is known to the bit
        bits_.Put(last ? 1 : 0, 1);
        bits_.Put(2, 2);  // dynamic Huffman codes
        bits_.Put(static_cast<std::uint32_t>(literalCount - 257), 5);
        bits_.Put(static_cast<std::uint32_t>(distanceCount - 1), 5);
        bits_.Put(static_cast<std::uint32_t>(orderCount - 4), 4);
        for (int i = 0; i < orderCount; ++i) bits_.Put(lengthCode.lengths[kCodeLengthOrder[i]], 3);
        for (const LengthToken& t : lengthTokens) {
            bits_.Put(lengthCode.codes[t.symbol], lengthCode.lengths[t.symbol]);
            bits_.Put(t.extra, RepeatExtraBits(t.symbol));
        }
        for (Token token : tokens) {
            if (token < 256) {
                bits_.Put(literals.codes[token], literals.lengths[token]);
                continue;
            }
            const int lengthIndex = static_cast<int>(token & 31);
            const int distanceIndex = static_cast<int>((token >> 10) & 31);
            // Each code with its extra bits after it, in one Put.
            const int lengthBits = literals.lengths[257 + lengthIndex];
            bits_.Put(literals.codes[257 + lengthIndex] | ((token >> 5) & 31) << lengthBits,
                      lengthBits + kLengthExtra[lengthIndex]);
            const int distanceBits = distances.lengths[distanceIndex];
            bits_.Put(distances.codes[distanceIndex] | ((token >> 15) & 0x1FFF) << distanceBits,
                      distanceBits + kDistanceExtra[distanceIndex]);
        }
        bits_.Put(literals.codes[kEndOfBlock], literals.lengths[kEndOfBlock]);
    }

private:
    // The bytes as stored blocks of at most 65535 bytes each.
    void WriteStored(std::size_t begin, std::size_t end, bool last) {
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

    BitWriter& bits_;
    std::string_view bytes_;
};

}  // namespace

std::uint32_t Adler32(std::string_view bytes) {
    // Eight bytes d0..d7 at a time: a gains their sum, b gains 8a (a before
    // them) and 8 d0 + 7 d1 + ... + 1 d7. The sums come from 16-bit lanes
    // multiplied by lane weights, whose top lane collects the weighted sum.
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    constexpr std::uint64_t kEvenWeights = 0x0008000600040002ull;  // d0, d2, d4, d6: 8, 6, 4, 2
    constexpr std::uint64_t kOddWeights = 0x0007000500030001ull;   // d1, d3, d5, d7: 7, 5, 3, 1
    std::uint32_t a = 1, b = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        std::size_t block = std::min(left, kAdlerBlock);
        left -= block;
        for (; block >= 8; block -= 8, data += 8) {
            std::uint64_t word;
            std::memcpy(&word, data, 8);
            b += 8 * a;
            if (word == 0) continue;
            const std::uint64_t even = word & kEvenBytes;
            const std::uint64_t odd = (word >> 8) & kEvenBytes;
            a += static_cast<std::uint32_t>(((even + odd) * kOnes) >> 48);
            b += static_cast<std::uint32_t>((even * kEvenWeights) >> 48) +
                 static_cast<std::uint32_t>((odd * kOddWeights) >> 48);
        }
        for (; block > 0; --block, ++data) {
            a += *data;
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
    }
    return b << 16 | a;
}

std::string ZlibCompress(std::string_view bytes, std::size_t rowBytes) {
    std::string out;
    out += '\x78';  // deflate, 32 KB window
    out += '\x01';  // no dictionary, fastest level; 0x7801 is a multiple of 31
    BitWriter bits(out);
    BlockWriter blocks(bits, bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    BlockTokens tokens;
    std::size_t blockBegin = 0;
    std::size_t at = 0;
    // After each token: a full block, or the last, is written; true at the
    // end of the bytes.
    const auto AfterToken = [&]() {
        if (tokens.Tokens().size() < kBlockTokens && at < n) return false;
        blocks.Write(tokens, blockBegin, at, at == n);
        tokens.Clear();
        blockBegin = at;
        return at == n;
    };
    for (;;) {
        // Most bytes that start no match differ from both bytes they could
        // repeat: a literal, told at once.
        if (at >= rowBytes && at < n && data[at] != data[at - 1] && data[at] != data[at - rowBytes]) {
            tokens.Literal(data[at]);
            ++at;
            if (AfterToken()) break;
            continue;
        }
        const std::size_t limit = std::min(kMaxMatch, n - at);
        std::size_t length = 0, distance = 0;
        if (at >= 1 && limit >= kMinMatch) {
            length = MatchLength(data, at, 1, limit);
            distance = 1;
        }
        if (rowBytes > 1 && at >= rowBytes && length < limit) {
            const std::size_t above = MatchLength(data, at, rowBytes, limit);
            if (above > length) {
                length = above;
                distance = rowBytes;
            }
        }
        if (length >= kMinMatch) {
            tokens.Match(length, distance);
            at += length;
        } else if (at < n) {
            tokens.Literal(data[at]);
            ++at;
        }
        if (AfterToken()) break;
    }
    bits.Finish();
    const std::uint32_t adler = Adler32(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
    return out;
}

}  // namespace screen
