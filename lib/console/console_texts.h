// The console's own words, in one place: why a typed number is refused, the
// request to type it again, the refusal of a line that lost characters, and
// the note on a value too small for Real. UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "console/number_reader.h"

namespace console {

// What follows a refused token quoted back: why it is refused and what a
// number looks like (the decimal comma named only when the token has one).
std::string RefusedTokenText(ReadStatus status, bool integer, std::string_view token);

// What ends a line that asks for a value again, from the named one on.
std::string AskAgainText(std::string_view name);

// The refusal of a keyboard line that lost characters, asking for the
// values again from the named one on.
std::string LostLineText(std::string_view name);

// The note on a value typed as a number other than 0 that is stored as 0,
// being below the smallest Real.
std::string StoredAsZeroText(std::string_view name, std::string_view token);

}  // namespace console
