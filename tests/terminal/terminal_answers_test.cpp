// The end of a device attributes reply found in bytes as they arrive late:
// after answers, keys and sequences that only look alike.
#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_answers.h"

namespace {

TEST(LateAnswers, TheAttributesReplyEndsAtItsFinalByte) {
    const struct {
        const char* what;
        std::string bytes;
        int end;  // the index of the byte that ends the reply, or -1
    } cases[] = {
        {"a reply", "\x1b[?62;22c", 8},
        {"a reply with no attributes", "\x1b[?1c", 4},
        {"a graphics answer before it", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", 19},
        {"keys before it", "ab\x1b[A\x1b[?6c", 9},
        {"an Esc just before it", "\x1b\x1b[?6c", 5},
        {"a reply cut short", "\x1b[?62;2", -1},
        {"a cursor key", "\x1b[A", -1},
        {"a control sequence ending in c, not a private one", "\x1b[1c", -1},
        {"c typed alone", "c", -1},
        {"a private sequence of another kind", "\x1b[?1;2x", -1},
        {"the reply's text without its Esc", "[?62;22c", -1},
    };
    for (const auto& c : cases) {
        terminal::AttributesReplyEnd end;
        int found = -1;
        for (std::size_t i = 0; i < c.bytes.size() && found < 0; ++i) {
            if (end.Feed(static_cast<unsigned char>(c.bytes[i]))) found = static_cast<int>(i);
        }
        EXPECT_EQ(found, c.end) << c.what;
    }
}

}  // namespace
