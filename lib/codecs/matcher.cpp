// Greedy LZ77 at the run and row distances: at each byte the longer of the
// two matches (the run on a tie), else a literal. Whole rows below the first
// go through Row, which finds literals by word comparisons (there a match
// must reach four bytes to end a stretch of literals); the first row and a
// short last row take the plain way. Both give the same tokens a byte-by-
// byte search would, but where a match of three stands among literals.
#include "codecs/matcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace codecs::deflate {
namespace {

// Words are loaded with memcpy and read as little-endian: the first byte in
// memory is the low byte.
static_assert(std::endian::native == std::endian::little, "the matcher reads words as little-endian");

// A stretch of literals taken from `at` on: each one's four bytes differ
// both from the four before them and from the four a row before, told from
// two word comparisons. (A match of three among literals codes no shorter
// than they do.) Where a match stops the stretch, which kinds may start
// there.
struct LiteralStretch {
    std::size_t count = 0;
    bool stoppedByMatch = false;
    bool run = false, row = false;  // four bytes repeat those before, or a row before
};

// The bytes from `at` on, before `end` and at most the block's room, taken
// as literals into the block. Needs at >= rowBytes and end + 3 within the
// bytes.
LiteralStretch AppendLiterals(BlockTokens& block, const unsigned char* data, std::size_t at, std::size_t end,
                              std::size_t rowBytes) {
    LiteralStretch stretch;
    end = std::min(end, at + block.Room());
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
        block.Literal(static_cast<unsigned char>(here & 0xFF));
    }
    stretch.count = k - at;
    return stretch;
}

class Matcher {
public:
    Matcher(std::string_view bytes, std::size_t rowBytes, const BlockSink& sink)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
          n_(bytes.size()),
          rowBytes_(rowBytes),
          sink_(sink) {}

    void Run() {
        while (at_ < n_) {
            const std::size_t rowStart = at_ / rowBytes_ * rowBytes_;
            if (rowStart == 0 || n_ - rowStart < rowBytes_) {
                Plain(std::min(rowStart + rowBytes_, n_));
            } else {
                Row(rowStart);
            }
        }
        sink_(tokens_, blockBegin_, n_, true);
    }

private:
    // The match to take at `at`: the run where it is at least as long as a
    // row match shorter than kMaxMatch (its code needs no extra bits), else
    // the whole row match.
    struct Choice {
        std::size_t length;  // below kMinMatch where no match starts
        Token distance;
    };

    // Either kind of match is looked for unless known not to start.
    Choice ChooseMatch(bool run = true, bool row = true) const {
        const std::size_t above = row && at_ >= rowBytes_ ? MatchLength(data_, at_, rowBytes_, n_ - at_) : 0;
        run = run && above < kMaxMatch && at_ >= 1;
        const std::size_t runLength = run ? MatchLength(data_, at_, 1, std::min(kMaxMatch, n_ - at_)) : 0;
        return runLength >= kMinMatch && runLength >= above ? Choice{runLength, kRun} : Choice{above, kRow};
    }

    void Take(const Choice& match) {
        if (match.length < kMinMatch) {
            Literal();
        } else if (match.distance == kRun) {
            Match(match.length, kRun);
        } else {
            RowMatches(match.length);
        }
    }

    // The tokens from `at` to `end` or just past it.
    void Plain(std::size_t end) {
        while (at_ < end) Take(ChooseMatch());
    }

    // The tokens from `at` in the whole row from rowStart (not the first)
    // to its end or past it.
    void Row(std::size_t rowStart) {
        const std::size_t rowEnd = rowStart + rowBytes_;
        // Literals are looked for where four bytes can be read.
        const std::size_t scanEnd = n_ - rowStart >= 4 ? std::min(rowEnd, n_ - 3) : rowStart;
        while (at_ < rowEnd) {
            bool run = true, row = true;
            if (at_ < scanEnd) {
                const LiteralStretch stretch = AppendLiterals(tokens_, data_, at_, scanEnd, rowBytes_);
                if (stretch.count > 0) {
                    at_ += stretch.count;
                    AfterToken();
                }
                if (!stretch.stoppedByMatch) continue;
                run = stretch.run;
                row = stretch.row;
            }
            Take(ChooseMatch(run, row));
        }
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

    // A full block goes to the sink, unless it ends the bytes (Run hands on
    // the last).
    void AfterToken() {
        if (!tokens_.Full() || at_ == n_) return;
        sink_(tokens_, blockBegin_, at_, false);
        tokens_.Clear();
        blockBegin_ = at_;
    }

    const unsigned char* data_;
    std::size_t n_, rowBytes_;
    const BlockSink& sink_;
    BlockTokens tokens_;
    std::size_t at_ = 0;
    std::size_t blockBegin_ = 0;  // where the tokens held begin
};

}  // namespace

// Skipped 64 bytes at a time while they agree (a comparison the compiler
// makes inline), then told to the byte from eight-byte words.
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

void MatchBytes(std::string_view bytes, std::size_t rowBytes, const BlockSink& sink) {
    Matcher(bytes, rowBytes, sink).Run();
}

}  // namespace codecs::deflate
