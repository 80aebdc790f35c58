// The zlib wrapper of the stream writer: the zlib header, the deflate data
// the matcher and the block writer make, and the Adler-32, kept row by row
// (adler32_rows.h) from the tokens of each block as it is written: only the
// bytes no row match covers may differ from those above them.
#include "codecs/deflate.h"

#include <cstdint>
#include <span>

#include "codecs/adler32_rows.h"
#include "codecs/bit_writer.h"
#include "codecs/block_tokens.h"
#include "codecs/block_writer.h"
#include "codecs/matcher.h"

namespace codecs {
namespace {

using deflate::Token;

// Tells the checksum of the bytes from `at` on that the tokens cover: all but
// those of row matches, and those at the start of a run that equal the bytes
// above (found by one quick comparison), may differ from the bytes above.
void FeedChecksum(RowAdler32& checksum, const unsigned char* data, std::size_t rowBytes, std::size_t at,
                  std::span<const Token> tokens) {
    std::size_t freshBegin = at;
    for (const Token token : tokens) {
        if ((token & deflate::kRow) != 0) {
            checksum.Fresh(freshBegin, at);
            at += token & deflate::kMatchLengthMask;
            freshBegin = at;
        } else if (token >= deflate::kRun) {
            const std::size_t length = token & deflate::kMatchLengthMask;
            const std::size_t same = at >= rowBytes ? deflate::MatchLength(data, at, rowBytes, length) : 0;
            if (same > 0) {
                checksum.Fresh(freshBegin, at);
                freshBegin = at + same;
            }
            at += length;
        } else {
            ++at;
        }
    }
    checksum.Fresh(freshBegin, at);
}

}  // namespace

void AppendZlibStream(std::string& out, std::string_view bytes, std::size_t rowBytes) {
    out += '\x78';  // deflate, 32 KB window
    out += '\x01';  // no dictionary, fastest level; 0x7801 is a multiple of 31
    deflate::BitWriter bits(out);
    deflate::BlockWriter blocks(bits, bytes, rowBytes);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    RowAdler32 checksum(data, bytes.size(), rowBytes);
    deflate::MatchBytes(bytes, rowBytes,
                        [&](const deflate::BlockTokens& block, std::size_t begin, std::size_t end, bool last) {
                            FeedChecksum(checksum, data, rowBytes, begin, block.Tokens());
                            blocks.Write(block, begin, end, last);
                        });
    bits.Finish();
    const std::uint32_t adler = checksum.Finish();
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
}

std::string ZlibCompress(std::string_view bytes, std::size_t rowBytes) {
    std::string out;
    AppendZlibStream(out, bytes, rowBytes);
    return out;
}

}  // namespace codecs
