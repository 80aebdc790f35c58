// Reading numbers from a source of lines: the token rules shared by every
// dialogue. Blanks and line ends (codes up to 32) separate tokens across
// lines; a real token is at most 64 characters, an integer token at most 32
// (a longer run is refused as a whole, not cut into two numbers); the whole
// token must match. The rest of a line stays for the next read. A line that
// lost characters at the keyboard gives no token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/real.h"

namespace console {

// Where lines come from: the terminal's line editor, a pipe, or a test.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end, or nothing at the end of input.
    virtual std::optional<std::string> NextLine() = 0;
    // Whether the line NextLine gave last lost characters (it was cut at
    // the keyboard's limit): nothing of it is to be read.
    virtual bool LostCharacters() const { return false; }
};

enum class ReadStatus {
    ok,          // a number was read
    endOfInput,  // no token before the end of input: the value is 0
    badToken,    // the token is not a number (error 106)
    tooLong,     // the token is longer than its limit (error 106)
    outOfRange,  // a real beyond the Real range
    lostLine,    // the line the token would come from lost characters
};

// The longest token of each kind; a longer run of characters is refused.
inline constexpr std::size_t kRealTokenLimit = 64;
inline constexpr std::size_t kIntegerTokenLimit = 32;
// How much of a refused token is quoted back, of either kind: as much as a
// real may have.
inline constexpr std::size_t kQuotedTokenLimit = kRealTokenLimit;

struct IntegerRead {
    ReadStatus status;
    std::int16_t value;
};

struct RealRead {
    ReadStatus status;
    numbers::Real value;
    // A number other than 0 below the smallest Real, stored as 0.
    bool storedAsZero = false;
};

// Optional sign, then decimal digits or "$" and hexadecimal digits; must fit
// in 32 bits; the low 16 bits give the signed value.
std::optional<std::int16_t> ParseIntegerToken(std::string_view token);

// Optional sign, digits with an optional point (either side may be empty, a
// lone point is 0), optional exponent with at least one digit. The extended
// value, correctly rounded (beyond the extended range an overflow), not yet
// rounded to Real.
std::optional<numbers::ExtendedResult> ParseRealToken(std::string_view token);

class NumberReader {
public:
    explicit NumberReader(LineSource& source) : source_(source) {}
    IntegerRead ReadInteger();
    RealRead ReadReal();
    // The token of the last read: of a refused one, what was typed (of a
    // token too long, its first limit + 1 bytes).
    const std::string& LastToken() const { return token_; }
    // The last token with what follows it of its run of characters, at most
    // maxLength bytes: a refused token as it was typed, for quoting.
    std::string TokenAsTyped(std::size_t maxLength) const;
    // Drops the rest of the line the last token came from.
    void DiscardLine() { position_ = line_.size(); }

private:
    // The next token, of at most maxLength + 1 characters (more than
    // maxLength: too long), into token_: ok, endOfInput, or lostLine (that
    // line is dropped).
    ReadStatus NextToken(std::size_t maxLength);

    LineSource& source_;
    std::string token_;
    std::string line_;
    std::size_t position_ = 0;
};

}  // namespace console
