// Bytes shown in messages: what prints as it is, the rest as \xHH, in UTF-8
// and in a single-byte code set (CP866), where every upper byte prints.
#include <gtest/gtest.h>

#include <string>

#include "text/escaped.h"

namespace {

TEST(Escaped, ShowsWhatPrintsAndEveryOtherByteInHex) {
    const struct {
        const char* what;
        std::string bytes;
        bool singleByte;
        std::string shown;
    } cases[] = {
        {"a name with a space", "my chart.png", false, "my chart.png"},
        {"the edges of visible ASCII", " ~", false, " ~"},
        {"Esc, a line end and DEL", "a\x1b[31m\n\x7f.png", false, "a\\x1B[31m\\x0A\\x7F.png"},
        {"the last control below the space", "\x1f", false, "\\x1F"},
        {"a zero byte", std::string("a\0b", 3), false, "a\\x00b"},
        {"Cyrillic", "график.png", false, "график.png"},
        {"a C1 control in UTF-8", "1\xC2\x9B", false, "1\\xC2\\x9B"},
        {"a no-break space prints", "1\xC2\xA0", false, "1\xC2\xA0"},
        {"a character cut short", "ж\xD0", false, "ж\\xD0"},
        {"a stray continuation byte", "\x80x", false, "\\x80x"},
        {"a four-byte character", "\xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80"},
        {"CP866: every upper byte prints", "\x80\x9B\xA0\xFF", true, "\x80\x9B\xA0\xFF"},
        {"CP866: controls still in hex", "\x91\x1b\n", true, "\x91\\x1B\\x0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::Escaped(c.bytes, c.singleByte), c.shown) << c.what;
}

}  // namespace
