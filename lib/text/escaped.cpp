// Non-printing bytes written as \xHH.
#include "text/escaped.h"

#include "text/utf8.h"

namespace text {
namespace {

// The bytes of the printing character at text[at], or 0 when the byte there
// does not print.
std::size_t PrintingCharacterAt(std::string_view text, std::size_t at, bool singleByteCodeSet) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return lead >= 32 && lead < 127 ? 1 : 0;
    if (singleByteCodeSet) return 1;
    const Utf8Sequence character = SequenceAt(text, at);
    return character.size > 0 && character.value >= 0xA0 ? character.size : 0;
}

}  // namespace

std::string Escaped(std::string_view bytes, bool singleByteCodeSet) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t size = PrintingCharacterAt(bytes, at, singleByteCodeSet)) {
            shown.append(bytes.substr(at, size));
            at += size;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 15];
    }
    return shown;
}

}  // namespace text
