// Text broken between words to fit a terminal's rows, so that a prompt or a
// message never splits a number or a name ("-12", "P,G,F") across rows.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The text as it is to be written from the cursor's column on a terminal
// the given number of columns wide: each blank before a word that would
// cross the end of its row becomes a line end, so that the word begins the
// next row, and so does the text's first word when the cursor stands within
// a row too short for it. Line ends in the text start a row at column 0; a
// word longer than a row is left to wrap. Characters take the columns
// CharacterColumns gives (a byte that forms no UTF-8 character, one); with
// singleByte every byte is a character of one column (a CP866 locale).
// Control bytes take none.
std::string BreakBetweenWords(std::string_view text, int column, int columns, bool singleByte);

}  // namespace text
