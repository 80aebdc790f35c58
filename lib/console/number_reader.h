// Reading numbers from a source of lines: the token rules shared by every
// dialogue. Blanks and line ends (codes up to 32) separate tokens across
// lines; a real token is at most 64 characters, an integer token at most 32
// (a longer run is cut and its rest is the next token); the whole token must
// match. The rest of a line stays for the next read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/real.h"

namespace screen {

// Where lines come from: the terminal's line editor, a pipe, or a test.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end, or nothing at the end of input.
    virtual std::optional<std::string> NextLine() = 0;
};

enum class ReadStatus {
    ok,          // a number was read
    endOfInput,  // no token before the end of input: the value is 0
    badToken,    // the token is not a number (error 106)
    outOfRange,  // a real beyond the Real range
};

struct IntegerRead {
    ReadStatus status;
    std::int16_t value;
};

struct RealRead {
    ReadStatus status;
    Real value;
};

// Optional sign, then decimal digits or "$" and hexadecimal digits; must fit
// in 32 bits; the low 16 bits give the signed value.
std::optional<std::int16_t> ParseIntegerToken(std::string_view token);

// Optional sign, digits with an optional point (either side may be empty, a
// lone point is 0), optional exponent with at least one digit. The extended
// value, correctly rounded (beyond the extended range an overflow), not yet
// rounded to Real.
std::optional<ExtendedResult> ParseRealToken(std::string_view token);

class NumberReader {
public:
    explicit NumberReader(LineSource& source) : source_(source) {}
    IntegerRead ReadInteger();
    RealRead ReadReal();

private:
    // The next token of at most maxLength characters, or nothing at the end.
    std::optional<std::string> NextToken(std::size_t maxLength);

    LineSource& source_;
    std::string line_;
    std::size_t position_ = 0;
};

}  // namespace screen
