// The zlib stream writer: greedy LZ77 at the run and row distances, then per
// block of tokens either deflate's dynamic Huffman codes or stored bytes,
// whichever is smaller. Bits go out least significant first, Huffman codes
// bit-reversed, as deflate packs them. The Adler-32 is kept row by row
// (adler32_rows.h), told only of the bytes that may differ from the one
// above them.
#include "codecs/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "codecs/adler32_rows.h"

namespace codecs {
namespace {

// Words are loaded and stored with memcpy and read as little-endian: the
// first byte in memory is the low byte (matching and the bit writer).
static_assert(std::endian::native == std::endian::little, "the stream writer reads words as little-endian");

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxStored = 65535;
// Tokens per block: bounds the token buffer and lets the codes follow the
// picture's parts; a whole chart usually fits in one.
constexpr std::size_t kBlockTokens = 16384;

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

// A literal byte (below 256), or a match of 3..258 bytes: its length plus
// kRun for distance 1 or kRow for the row distance.
using Token = std::uint16_t;
constexpr Token kRun = 0x200;
constexpr Token kRow = 0x400;

// The index into kLengthBase of each match length, made at compile time.
constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthIndex = [] {
    std::array<std::uint8_t, kMaxMatch + 1> index{};
    for (std::size_t length = kMinMatch, i = 0; length <= kMaxMatch; ++length) {
        while (i + 1 < kLengthBase.size() && kLengthBase[i + 1] <= length) ++i;
        index[length] = static_cast<std::uint8_t>(i);
    }
    return index;
}();

// The index into kDistanceBase of a distance; a stream uses only two.
int DistanceIndex(std::size_t distance) {
    int i = 0;
    while (i + 1 < static_cast<int>(kDistanceBase.size()) && kDistanceBase[i + 1] <= distance) ++i;
    return i;
}

// How far the bytes from `at` repeat those `distance` before them, at most
// `limit` bytes: skipped 64 at a time while they agree (a comparison the
// compiler makes inline), then told to the byte from eight-byte words.
std::size_t MatchLength(const unsigned char* data, std::size_t at, std::size_t distance, std::size_t limit) {
    const unsigned char* here = data + at;
    const unsigned char* there = here - distance;
    if (limit == 0 || *here != *there) return 0;  // the usual answer, at once
    std::size_t length = 0;
    while (length + 64 <= limit && std::memcmp(here + length, there + length, 64) == 0) length += 64;
    // Where 64 bytes that differ follow, the word that differs is among
    // them and no limit need be checked.
    const bool differ = length + 64 <= limit;
    for (; differ || length + 8 <= limit; length += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, here + length, 8);
        std::memcpy(&b, there + length, 8);
        if (a != b) return length + static_cast<std::size_t>(std::countr_zero(a ^ b) / 8);
    }
    while (length < limit && here[length] == there[length]) ++length;
    return length;
}

// Writes into out from its current end; room is made by Reserve, and Finish
// cuts out to what was written. A copy may stand in for the writer for a
// while and be assigned back.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(&out), buffer_(out.data()), used_(out.size()) {}

    // Room for at least `bytes` more bytes of output.
    void Reserve(std::size_t bytes) {
        const std::size_t needed = used_ + bytes + 8;  // Put stores eight bytes at a time
        if (out_->size() < needed) out_->resize(std::max(needed, 2 * out_->size()));
        buffer_ = out_->data();
    }

    // The low `count` bits of value (count <= 32).
    void Put(std::uint32_t value, int count) {
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += count;
        if (count_ >= 32) {
            // Little-endian: the low four bytes are the next 32 bits.
            const std::uint64_t word = bits_;
            std::memcpy(buffer_ + used_, &word, 8);
            used_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
    }

    // The low `count` bits of value (count <= 64), in two Puts where
    // they are more than one takes.
    void PutWide(std::uint64_t value, int count) {
        if (count > 32) [[unlikely]] {
            Put(static_cast<std::uint32_t>(value), 32);
            value >>= 32;
            count -= 32;
        }
        Put(static_cast<std::uint32_t>(value), count);
    }

    // Pads with zero bits to a whole byte and writes out what is held.
    void Align() {
        Reserve(8);
        for (; count_ > 0; count_ -= 8) {
            buffer_[used_++] = static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
        }
        bits_ = 0;
        count_ = 0;
    }

    // Bytes as they are, from a byte boundary.
    void PutBytes(std::string_view bytes) {
        Align();
        Reserve(bytes.size());
        std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }

    void Finish() {
        Align();
        out_->resize(used_);
    }

private:
    std::string* out_;
    char* buffer_;  // out's bytes, as of the last Reserve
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
// method builds over the leaves sorted by weight (by symbol on a tie).
// Alphabets have at most kLiteralSymbols symbols, so the nodes fit in
// arrays on the stack.
void HuffmanLengths(const std::vector<std::uint32_t>& weights, std::vector<std::uint8_t>& lengths) {
    constexpr int kMaxNodes = 2 * kLiteralSymbols;
    // A leaf's sort key: its weight, then its symbol in the low bits.
    constexpr int kSymbolBits = 9;
    std::array<std::uint64_t, kLiteralSymbols> keys;
    int n = 0;
    for (int s = 0; s < static_cast<int>(weights.size()); ++s) {
        if (weights[s] > 0) keys[n++] = std::uint64_t{weights[s]} << kSymbolBits | static_cast<unsigned>(s);
    }
    std::sort(keys.begin(), keys.begin() + n);
    std::fill(lengths.begin(), lengths.end(), 0);
    if (n < 2) return;  // MakeCode gives every code two symbols at least
    // Nodes 0..n-1 are the leaves in order, n.. the inner nodes as made.
    std::array<std::uint64_t, kMaxNodes> weight;
    std::array<int, kMaxNodes> parent;
    for (int i = 0; i < n; ++i) weight[i] = keys[i] >> kSymbolBits;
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
    std::array<std::uint8_t, kMaxNodes> depth;
    depth[2 * n - 2] = 0;
    for (int node = 2 * n - 3; node >= 0; --node) depth[node] = static_cast<std::uint8_t>(depth[parent[node]] + 1);
    for (int i = 0; i < n; ++i) lengths[keys[i] & ((1u << kSymbolBits) - 1)] = depth[i];
}

// The low `length` bits of value in reverse order.
std::uint16_t Reversed(unsigned value, int length) {
    value = (value & 0x5555) << 1 | (value >> 1 & 0x5555);
    value = (value & 0x3333) << 2 | (value >> 2 & 0x3333);
    value = (value & 0x0F0F) << 4 | (value >> 4 & 0x0F0F);
    value = (value & 0x00FF) << 8 | (value >> 8 & 0x00FF);
    return static_cast<std::uint16_t>(value >> (16 - length));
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
        code.codes[s] = Reversed(static_cast<unsigned>(next[length]++), length);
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

// A stretch of literals from `at` on, and their changes from the bytes a
// row before: each one's four bytes differ both from the four before them
// and from the four a row before, told from two word comparisons. (A match
// of three among literals codes no shorter than they do.) Where a match
// stops the stretch, which kinds may start there. Taking one needs
// at >= rowBytes and end + 3 within the bytes.
struct LiteralStretch {
    std::size_t count = 0;
    ByteChanges changes;
    bool stoppedByMatch = false;
    bool run = false, row = false;  // four bytes repeat those before, or a row before
};

// The tokens of a block with the weights of their symbols, counted as the
// tokens come.
class BlockTokens {
public:
    BlockTokens() : tokens_(new Token[kBlockTokens]), literalWeights_(kLiteralSymbols) { Clear(); }

    void Literal(unsigned char byte) {
        tokens_[count_++] = byte;
        ++literalWeights_[byte];
    }

    // The bytes from `at` on, before `end` and at most Room(), taken as
    // literals and held with their weights; see LiteralStretch.
    LiteralStretch AppendLiterals(const unsigned char* data, std::size_t at, std::size_t end, std::size_t rowBytes) {
        LiteralStretch stretch;
        end = std::min(end, at + Room());
        Token* tokens = tokens_.get() + count_;
        std::uint32_t* weights = literalWeights_.data();
        std::size_t k = at;
        for (; k < end; ++k) {
            std::uint32_t here, before, above;
            std::memcpy(&here, data + k, 4);
            std::memcpy(&before, data + k - 1, 4);
            std::memcpy(&above, data + k - rowBytes, 4);
            stretch.run = here == before;
            stretch.row = here == above;
            if (stretch.run || stretch.row) {
                stretch.stoppedByMatch = true;
                break;
            }
            const unsigned byte = here & 0xFF;
            *tokens++ = static_cast<Token>(byte);
            ++weights[byte];
            const std::int64_t change = std::int64_t{byte} - std::int64_t{above & 0xFF};
            stretch.changes.sum += change;
            stretch.changes.weighted += static_cast<std::int64_t>(k - at) * change;
        }
        stretch.count = k - at;
        count_ += stretch.count;
        return stretch;
    }

    // A match of kMinMatch..kMaxMatch bytes at distance kRun or kRow.
    void Match(std::size_t length, Token distance) {
        tokens_[count_++] = static_cast<Token>(distance | length);
        ++literalWeights_[257 + kLengthIndex[length]];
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

// The codes of a dynamic block, and its code lengths as its header sends
// them.
struct BlockCodes {
    Code literals, distances, lengthCode;
    std::vector<LengthToken> lengthTokens;
    int literalCount = kLiteralSymbols, distanceCount = kDistanceSymbols, orderCount = kCodeLengthSymbols;
};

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

// The size in bits of a dynamic block with these codes and weights.
std::uint64_t CodedBits(const BlockCodes& c, const std::vector<std::uint32_t>& literalWeights,
                        const std::vector<std::uint32_t>& distanceWeights) {
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * c.orderCount;
    for (const LengthToken& t : c.lengthTokens) bits += c.lengthCode.lengths[t.symbol] + RepeatExtraBits(t.symbol);
    for (int s = 0; s < kLiteralSymbols; ++s) {
        const int extra = s > kEndOfBlock ? kLengthExtra[s - 257] : 0;
        bits += std::uint64_t{literalWeights[s]} * (c.literals.lengths[s] + extra);
    }
    for (int s = 0; s < kDistanceSymbols; ++s) {
        bits += std::uint64_t{distanceWeights[s]} * (c.distances.lengths[s] + kDistanceExtra[s]);
    }
    return bits;
}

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

// Blocks of tokens covering bytes[begin, end), each written with dynamic
// codes or stored, whichever takes fewer bits.
class BlockWriter {
public:
    BlockWriter(BitWriter& bits, std::string_view bytes, std::size_t rowBytes)
        : bits_(bits), bytes_(bytes), rowBytes_(rowBytes) {}

    void Write(const BlockTokens& block, std::size_t begin, std::size_t end, bool last) {
        const std::vector<std::uint32_t> distanceWeights = block.DistanceWeights(rowBytes_);
        const BlockCodes codes = MakeBlockCodes(block.LiteralWeights(), distanceWeights);
        const std::uint64_t codedBits = CodedBits(codes, block.LiteralWeights(), distanceWeights);
        const std::size_t size = end - begin;
        const std::uint64_t storedBits = 8 * (size + 5 * ((size + kMaxStored - 1) / kMaxStored + (size == 0)));
        if (storedBits < codedBits) {
            WriteStored(begin, end, last);
            return;
        }
        bits_.Reserve(codedBits / 8 + 16);  // the block's size is known to the bit
        bits_.Put(last ? 1 : 0, 1);
        bits_.Put(2, 2);  // dynamic Huffman codes
        WriteHeader(codes);
        WriteTokens(codes, block.Tokens());
    }

private:
    void WriteHeader(const BlockCodes& c) {
        bits_.Put(static_cast<std::uint32_t>(c.literalCount - 257), 5);
        bits_.Put(static_cast<std::uint32_t>(c.distanceCount - 1), 5);
        bits_.Put(static_cast<std::uint32_t>(c.orderCount - 4), 4);
        for (int i = 0; i < c.orderCount; ++i) bits_.Put(c.lengthCode.lengths[kCodeLengthOrder[i]], 3);
        for (const LengthToken& t : c.lengthTokens) {
            bits_.Put(c.lengthCode.codes[t.symbol], c.lengthCode.lengths[t.symbol]);
            bits_.Put(t.extra, RepeatExtraBits(t.symbol));
        }
    }

    // The tokens and the end of the block, each token's bits looked up at
    // once (a match's length code and extra bits, then its distance code
    // and extra bits, stand as one entry), two tokens to a Put where their
    // bits fit in one.
    void WriteTokens(const BlockCodes& c, std::span<const Token> tokens) {
        const TokenTable table = MakeTokenTable(c);
        // A local copy of the writer: the compiler keeps its state in
        // registers, which the stores into the output cannot alias.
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

    // The bits of every token value; entries of no token are left unset.
    using TokenTable = std::array<WideBits, kRow + kMaxMatch + 1>;
    TokenTable MakeTokenTable(const BlockCodes& c) const {
        TokenTable table;
        for (int s = 0; s < 256; ++s) table[s] = {c.literals.codes[s], c.literals.lengths[s]};
        const CodeBits run = DistanceBits(c.distances, 1);
        const CodeBits row = DistanceBits(c.distances, rowBytes_);
        for (std::size_t n = kMinMatch; n <= kMaxMatch; ++n) {
            const int i = kLengthIndex[n];
            const int bits = c.literals.lengths[257 + i];
            const int count = bits + kLengthExtra[i];
            const std::uint64_t length = c.literals.codes[257 + i] | std::uint64_t{n - kLengthBase[i]} << bits;
            table[kRun | n] = {length | std::uint64_t{run.bits} << count, count + run.count};
            table[kRow | n] = {length | std::uint64_t{row.bits} << count, count + row.count};
        }
        return table;
    }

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
    std::size_t rowBytes_;
};

// Greedy LZ77 over the bytes at the run and row distances: at each byte the
// longer of the two matches (the run on a tie), else a literal. Full blocks
// go to the writer; the checksum is told of every byte no row match
// covers. Whole rows below the first go through Row, which finds literals by
// word comparisons (there a match must reach four bytes to end a stretch of
// literals) and sums the row's changes as it goes; the first row and a short
// last row take the plain way.
class Compressor {
public:
    Compressor(std::string_view bytes, std::size_t rowBytes, BitWriter& bits)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
          n_(bytes.size()),
          rowBytes_(rowBytes),
          blocks_(bits, bytes, rowBytes),
          checksum_(data_, n_, rowBytes) {}

    // Writes every block; returns the checksum.
    std::uint32_t Run() {
        while (at_ < n_) {
            const std::size_t rowStart = at_ / rowBytes_ * rowBytes_;
            if (rowStart == 0 || n_ - rowStart < rowBytes_) {
                Plain(std::min(rowStart + rowBytes_, n_));
            } else {
                Row(rowStart);
            }
        }
        blocks_.Write(tokens_, blockBegin_, n_, true);
        return checksum_.Finish();
    }

private:
    // The match to take at `at`: the run where it is at least as long as a
    // row match shorter than kMaxMatch (its code needs no extra bits), else
    // the whole row match.
    struct Choice {
        std::size_t length;  // below kMinMatch where no match starts
        Token distance;
        std::size_t above;   // how many bytes from `at` equal those a row before
    };

    // Either kind of match is looked for unless known not to start; where
    // no row match is looked for, `above` is taken as 0.
    Choice ChooseMatch(bool run = true, bool row = true) const {
        const std::size_t above = row && at_ >= rowBytes_ ? MatchLength(data_, at_, rowBytes_, n_ - at_) : 0;
        run = run && above < kMaxMatch && at_ >= 1;
        const std::size_t runLength = run ? MatchLength(data_, at_, 1, std::min(kMaxMatch, n_ - at_)) : 0;
        return runLength >= kMinMatch && runLength >= above ? Choice{runLength, kRun, above} : Choice{above, kRow, above};
    }

    // The tokens from `at` to `end` or just past it.
    void Plain(std::size_t end) {
        while (at_ < end) {
            const Choice match = ChooseMatch();
            if (match.length < kMinMatch) {
                checksum_.Fresh(at_, at_ + 1);
                Literal();
            } else if (match.distance == kRun) {
                // The run's bytes past the row match may differ from those above.
                checksum_.Fresh(at_ + match.above, at_ + match.length);
                Match(match.length, kRun);
            } else {
                RowMatches(match.length);
            }
        }
    }

    // The tokens from `at` in the whole row from rowStart (not the first)
    // to its end or past it; the row's changes go to the checksum at once.
    void Row(std::size_t rowStart) {
        const std::size_t rowEnd = rowStart + rowBytes_;
        ByteChanges changes;  // weighted by column
        std::size_t freshBegin = 0, freshEnd = 0;  // of a run's bytes that may differ from above
        // Literals are looked for where four bytes can be read.
        const std::size_t scanEnd = n_ - rowStart >= 4 ? std::min(rowEnd, n_ - 3) : rowStart;
        while (at_ < rowEnd) {
            bool run = true, row = true;
            if (at_ < scanEnd) {
                const LiteralStretch stretch = tokens_.AppendLiterals(data_, at_, scanEnd, rowBytes_);
                if (stretch.count > 0) {
                    AddAt(changes, at_ - rowStart, stretch.changes);
                    at_ += stretch.count;
                    AfterToken();
                }
                if (!stretch.stoppedByMatch) continue;
                run = stretch.run;
                row = stretch.row;
            }
            const Choice match = ChooseMatch(run, row);
            if (match.length < kMinMatch) {
                AddAt(changes, at_ - rowStart, {std::int64_t{data_[at_]} - data_[at_ - rowBytes_], 0});
                Literal();
            } else if (match.distance == kRun) {
                // The run's bytes past the row match may differ from those above.
                freshBegin = at_ + match.above;
                freshEnd = at_ + match.length;
                if (freshBegin < std::min(freshEnd, rowEnd)) {
                    const std::size_t inRow = std::min(freshEnd, rowEnd) - freshBegin;
                    AddAt(changes, freshBegin - rowStart,
                          RunChanges(data_[freshBegin], data_ + freshBegin - rowBytes_, inRow));
                    freshBegin = rowEnd;
                }
                Match(match.length, kRun);
            } else {
                RowMatches(match.length);
            }
        }
        checksum_.Changed(rowStart, changes);
        if (freshEnd > rowEnd) checksum_.Fresh(freshBegin, freshEnd);  // a run on into the rows below
    }

    void Literal() {
        tokens_.Literal(data_[at_]);
        ++at_;
        AfterToken();
    }

    // `length` bytes equal to those a row before, in matches of at most
    // kMaxMatch that leave no piece shorter than kMinMatch.
    void RowMatches(std::size_t length) {
        while (length > 0) {
            const std::size_t piece = length <= kMaxMatch ? length : std::min(kMaxMatch, length - kMinMatch);
            Match(piece, kRow);
            length -= piece;
        }
    }

    void Match(std::size_t length, Token distance) {
        tokens_.Match(length, distance);
        at_ += length;
        AfterToken();
    }

    // A full block is written, unless it ends the bytes (Run writes the last).
    void AfterToken() {
        if (!tokens_.Full() || at_ == n_) return;
        blocks_.Write(tokens_, blockBegin_, at_, false);
        tokens_.Clear();
        blockBegin_ = at_;
    }

    const unsigned char* data_;
    std::size_t n_, rowBytes_;
    BlockTokens tokens_;
    BlockWriter blocks_;
    RowAdler32 checksum_;
    std::size_t at_ = 0;
    std::size_t blockBegin_ = 0;  // where the tokens held begin
};

}  // namespace

void AppendZlibStream(std::string& out, std::string_view bytes, std::size_t rowBytes) {
    out += '\x78';  // deflate, 32 KB window
    out += '\x01';  // no dictionary, fastest level; 0x7801 is a multiple of 31
    BitWriter bits(out);
    const std::uint32_t adler = Compressor(bytes, rowBytes, bits).Run();
    bits.Finish();
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
}

std::string ZlibCompress(std::string_view bytes, std::size_t rowBytes) {
    std::string out;
    AppendZlibStream(out, bytes, rowBytes);
    return out;
}

}  // namespace codecs
