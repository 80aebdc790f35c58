// The Huffman construction: code lengths by the two-queue method, flattened
// to a length limit, then the canonical codes, bit-reversed.
#include "codecs/huffman_code.h"

#include <algorithm>
#include <array>

#include "codecs/deflate_format.h"

namespace codecs::deflate {
namespace {

// The low `length` bits of value in reverse order.
std::uint16_t Reversed(unsigned value, int length) {
    value = (value & 0x5555) << 1 | (value >> 1 & 0x5555);
    value = (value & 0x3333) << 2 | (value >> 2 & 0x3333);
    value = (value & 0x0F0F) << 4 | (value >> 4 & 0x0F0F);
    value = (value & 0x00FF) << 8 | (value >> 8 & 0x00FF);
    return static_cast<std::uint16_t>(value >> (16 - length));
}

// Alphabets have at most kLiteralSymbols symbols, so the nodes fit in arrays
// on the stack.
void FillHuffmanLengths(const std::vector<std::uint32_t>& weights, std::vector<std::uint8_t>& lengths) {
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

}  // namespace

std::vector<std::uint8_t> HuffmanLengths(const std::vector<std::uint32_t>& weights) {
    std::vector<std::uint8_t> lengths(weights.size(), 0);
    FillHuffmanLengths(weights, lengths);
    return lengths;
}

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
        FillHuffmanLengths(flattened, code.lengths);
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

}  // namespace codecs::deflate
