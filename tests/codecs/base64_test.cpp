// Base64 against the standard's own test vectors, every padding and the
// alphabet's last two characters.
#include <gtest/gtest.h>

#include <string>

#include "codecs/base64.h"

namespace {

TEST(Base64, EncodesAsTheStandardSays) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\0\0", 3), "AAAA"},
        {"\xFB\xFF\xBF", "+/+/"},
        {"\xFF", "/w=="},
    };
    for (const auto& c : cases) EXPECT_EQ(codecs::Base64(c.bytes), c.text) << c.text;
}

}  // namespace
