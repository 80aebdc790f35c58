// UTF-8 sequences and the code points of well-formed ones.
#include "text/utf8.h"

namespace text {

int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Utf8Sequence SequenceAt(std::string_view text, std::size_t at) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const int length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size()) return {};
    char32_t value = static_cast<unsigned char>(text[at]) & kLeadMask[length];
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuationByte(byte)) return {};
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, static_cast<std::size_t>(length)};
}

namespace {

// Whether the value is the shortest form of its length and a Unicode scalar
// value.
bool IsWellFormed(const Utf8Sequence& sequence) {
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t value = sequence.value;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value >= kSmallest[sequence.size] && !surrogate && value <= 0x10FFFF;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const Utf8Sequence sequence = SequenceAt(text, at);
    if (sequence.size == 0 || !IsWellFormed(sequence)) {
        // A bad sequence stands for one replacement character per byte.
        ++at;
        return kReplacementCharacter;
    }
    at += sequence.size;
    return sequence.value;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> codePoints;
    for (std::size_t at = 0; at < text.size();) codePoints.push_back(NextCodePoint(text, at));
    return codePoints;
}

}  // namespace text
