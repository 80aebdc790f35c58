// UTF-8 decoding, the one decoder of the project: the glyphs drawn, the
// columns and keys of the line editor, the tokens quoted back and the CP866
// conversion all read their characters here.
// Conventions: a character is a lead byte followed by the continuation bytes
// it announces. SequenceAt takes any such sequence as it stands (what a
// terminal sends as one key); NextCodePoint takes only well-formed ones and
// gives U+FFFD for each byte of the rest.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether the byte continues a character (10xx xxxx).
constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts: 1 for ASCII, 2 for C2..DF,
// 3 for E0..EF, 4 for F0..F4; 0 for a byte that starts none (a continuation
// byte, C0, C1, F5..FF).
int SequenceLength(unsigned char lead);

// A sequence at text[at] and the value its bits spell; size 0 when no lead
// byte stands there or a continuation byte it announces is missing. The value
// is not checked: an overlong form, a surrogate or a value past U+10FFFF
// decodes as it stands.
struct Utf8Sequence {
    char32_t value = 0;
    std::size_t size = 0;
};
Utf8Sequence SequenceAt(std::string_view text, std::size_t at);

// The code point of the well-formed character at text[at] (at < text.size()),
// moving at past its bytes. A byte that starts none (a sequence cut short,
// overlong, a surrogate, past U+10FFFF) gives U+FFFD and moves at one byte on.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

// The code points of the text, as NextCodePoint reads them one after another.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace text
