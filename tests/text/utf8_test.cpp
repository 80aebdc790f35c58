// The UTF-8 decoder: the sequences it takes at the edges of each length, and
// the two readings of one, as it stands (the line editor's keys) and only
// when well-formed (the glyphs drawn).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace {

using text::DecodeUtf8;
using text::SequenceAt;

constexpr char32_t kBad = text::kReplacementCharacter;

TEST(Utf8, WellFormedSequencesUpToTheirEdgesAndOneReplacementForEachOtherByte) {
    const struct {
        std::string text;
        std::vector<char32_t> codePoints;
    } cases[] = {
        {"Ёж", {0x401, 0x436}},
        {"\x7F", {0x7F}},
        {"\xC2\x80", {0x80}},   // the first of two bytes
        {"\xDF\xBF", {0x7FF}},  // the last of two bytes
        {"\xE0\xA0\x80", {0x800}},
        {"\xED\x9F\xBF", {0xD7FF}},            // just before the surrogates
        {"\xED\xA0\x80", {kBad, kBad, kBad}},  // the first surrogate
        {"\xED\xBF\xBF", {kBad, kBad, kBad}},  // and the last
        {"\xEE\x80\x80", {0xE000}},            // just after them
        {"\xEF\xBF\xBF", {0xFFFF}},
        {"\xF0\x90\x80\x80", {0x10000}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // past U+10FFFF
        {"\xC1\xBF", {kBad, kBad}},                      // overlong, each length
        {"\xE0\x9F\xBF", {kBad, kBad, kBad}},
        {"\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
        {"\xF5\x80\x80\x80", {kBad, kBad, kBad, kBad}},
        {"\xFF", {kBad}},
        // Cut short: the byte that cuts it off is read as itself.
        {"a\xD0"
         "b",
         {U'a', kBad, U'b'}},
        {"\xF0\x9F\x98"
         "A",
         {kBad, kBad, kBad, U'A'}},
        {"\xE2\x82", {kBad, kBad}},
        {"\xD0\xD0\x96", {kBad, 0x416}},
        {"\x9D\x9D", {kBad, kBad}},  // stray continuation bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.codePoints) << testing::PrintToString(c.text);
    }
}

// A whole sequence is taken as it stands, with the value its bits spell,
// even where that is no character; one not all there is none.
TEST(Utf8, SequenceAtTakesAnyWholeSequence) {
    const struct {
        std::string text;
        std::size_t at;
        char32_t value;
        std::size_t size;
    } cases[] = {
        {"A", 0, U'A', 1},
        {"x\xD0\x96", 1, 0x416, 2},
        {"\xE6\x97\xA5", 0, U'日', 3},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"\xED\xA0\x80", 0, 0xD800, 3},        // a surrogate
        {"\xE0\x80\x80", 0, 0, 3},             // overlong
        {"\xF4\x90\x80\x80", 0, 0x110000, 4},  // past U+10FFFF
        {"\xD0", 0, 0, 0},                     // cut short by the end
        {"\xD0"
         "A",
         0, 0, 0},  // ... or by a byte that continues nothing
        {"\xE2\x82\xD0", 0, 0, 0},
        {"\x80", 0, 0, 0},  // no lead byte
        {"\xC0\x80", 0, 0, 0},
        {"\xF8\x80\x80\x80", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const text::Utf8Sequence sequence = SequenceAt(c.text, c.at);
        EXPECT_EQ(sequence.size, c.size) << testing::PrintToString(c.text);
        if (c.size > 0) {
            EXPECT_EQ(sequence.value, c.value) << testing::PrintToString(c.text);
        }
    }
}

}  // namespace
