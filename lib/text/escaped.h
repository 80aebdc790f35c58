// Bytes shown in a message as they can be seen: what prints as it is, every
// other byte (a control character, a byte of no character) as \xHH. The
// console's quoted tokens and the file names of messages are shown so.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The bytes with each one that does not print written as \xHH (upper-case
// hex digits). What prints: ASCII from the space to "~", and above ASCII
// every byte of a single-byte code set (CP866) or, in UTF-8, each whole
// character from U+00A0 on (C1 controls and malformed bytes are shown in
// hex byte by byte).
std::string Escaped(std::string_view bytes, bool singleByteCodeSet);

}  // namespace text
