// How many columns a character takes at a terminal, for the line editor's
// echo and erasing: two for East Asian Wide and Fullwidth characters, one for
// every other printable character (combining marks are not told apart).
#pragma once

#include <string_view>

namespace screen {

// The code point of one whole UTF-8 character (its bytes as given).
char32_t CodePointOf(std::string_view character);

int CharacterColumns(char32_t c);

}  // namespace screen
