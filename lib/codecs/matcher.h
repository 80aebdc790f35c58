// The matcher of the stream writer: greedy LZ77 at two distances only, 1 (a
// run) and the row length (the row above), which find a chart's runs and
// repeated rows. It hands each block of tokens on as it fills.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "codecs/block_tokens.h"

namespace codecs::deflate {

// How far the bytes from `at` repeat those `distance` before them, at most
// `limit` bytes (distance <= at).
std::size_t MatchLength(const unsigned char* data, std::size_t at, std::size_t distance, std::size_t limit);

// Receives each block: its tokens, which cover bytes[begin, end), and
// whether it is the last.
using BlockSink = std::function<void(const BlockTokens& block, std::size_t begin, std::size_t end, bool last)>;

// The tokens of the bytes, rows of rowBytes each (1 <= rowBytes <= 32768),
// in blocks of at most kBlockTokens; at least one block, the last marked.
void MatchBytes(std::string_view bytes, std::size_t rowBytes, const BlockSink& sink);

}  // namespace codecs::deflate
