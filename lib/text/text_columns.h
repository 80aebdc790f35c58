// How many columns a character takes at a terminal, for the line editor's
// echo and erasing: two for East Asian Wide and Fullwidth characters, one for
// every other printable character (combining marks are not told apart).
#pragma once

namespace text {

int CharacterColumns(char32_t c);

}  // namespace text
