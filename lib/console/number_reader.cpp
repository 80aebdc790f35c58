// Token splitting and the two number grammars of the dialogues.
#include "console/number_reader.h"

#include <cstdlib>

#include "numbers/decimal/decimal.h"

namespace console {
namespace {

using numbers::ArithmeticFault;
using numbers::Extended;
using numbers::ExtendedResult;
using numbers::FitsReal;
using numbers::IsDigit;
using numbers::Real;

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
// otherwise be negative and pass for blanks. StreamLines splits long lines by the same test, so
// the two must agree.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

// The sign comes before the $, so "-$10" gives -16 while "$-10" is refused.
std::optional<std::int16_t> ParseIntegerToken(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    const bool hex = i < token.size() && token[i] == '$';
    if (hex) ++i;
    // Refuses a token with no digits at all, such as "-" or "+$".
    if (i == token.size()) return std::nullopt;
    // Decimal: up to 2^31 - 1, or 2^31 with a minus; hexadecimal: 32 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    for (; i < token.size(); ++i) {
        const int digit = hex ? HexValue(token[i]) : (IsDigit(token[i]) ? token[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * base + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps value below 2^32 before the next multiplication, so the
        // 64-bit arithmetic cannot overflow however long the token is.
        if (value > limit) return std::nullopt;
    }
    const std::uint64_t bits = negative ? (0 - value) : value;
    // Only the low 16 bits count: 65537 reads the same as 1, and -1 passes on 65535.
    return numbers::Wrap16(static_cast<long>(bits & 0xFFFF));
}

// Checks the grammar by walking the token, and converts only once the whole of it has matched.
// "5." and ".5" pass; "1e", "1,5" and "e5" do not.
std::optional<ExtendedResult> ParseRealToken(std::string_view token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t mantissaStart = i;
    while (i < token.size() && IsDigit(token[i])) ++i;
    bool point = false;
    if (i < token.size() && token[i] == '.') {
        point = true;
        ++i;
        while (i < token.size() && IsDigit(token[i])) ++i;
    }
    if (i == mantissaStart) return std::nullopt;  // neither digits nor a point
    const std::size_t mantissaEnd = i;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < token.size() && IsDigit(token[i])) ++i;
        if (i == exponentStart) return std::nullopt;
    }
    if (i != token.size()) return std::nullopt;
    // A lone point (with or without sign and exponent) reads as 0.
    if (point && mantissaEnd - mantissaStart == 1) return ExtendedResult{};
    const numbers::DecimalValue parsed = numbers::ParseDecimal(token);
    return ExtendedResult{numbers::Extended::FromFields(parsed.value), parsed.fault};
}

ReadStatus NumberReader::NextToken(std::size_t maxLength) {
    token_.clear();
    for (;;) {
        while (position_ < line_.size() && IsSeparator(line_[position_])) ++position_;
        if (position_ < line_.size()) break;
        std::optional<std::string> next = source_.NextLine();
        if (!next) return ReadStatus::endOfInput;
        line_ = std::move(*next);
        position_ = 0;
        if (source_.LostCharacters()) {
            DiscardLine();
            return ReadStatus::lostLine;
        }
    }
    const std::size_t start = position_;
    while (position_ < line_.size() && !IsSeparator(line_[position_]) && position_ - start <= maxLength) {
        ++position_;
    }
    token_ = line_.substr(start, position_ - start);
    return ReadStatus::ok;
}

std::string NumberReader::TokenAsTyped(std::size_t maxLength) const {
    std::string typed = token_.substr(0, maxLength);
    for (std::size_t i = position_; i < line_.size() && typed.size() < maxLength && !IsSeparator(line_[i]); ++i) {
        typed += line_[i];
    }
    return typed;
}

IntegerRead NumberReader::ReadInteger() {
    if (const ReadStatus got = NextToken(kIntegerTokenLimit); got != ReadStatus::ok) return {got, 0};
    if (token_.size() > kIntegerTokenLimit) return {ReadStatus::tooLong, 0};
    const std::optional<std::int16_t> value = ParseIntegerToken(token_);
    if (!value) return {ReadStatus::badToken, 0};
    return {ReadStatus::ok, *value};
}

RealRead NumberReader::ReadReal() {
    if (const ReadStatus got = NextToken(kRealTokenLimit); got != ReadStatus::ok) return {got, Real()};
    if (token_.size() > kRealTokenLimit) return {ReadStatus::tooLong, Real()};
    const std::optional<ExtendedResult> parsed = ParseRealToken(token_);
    if (!parsed) return {ReadStatus::badToken, Real()};
    if (parsed->fault != ArithmeticFault::none || !FitsReal(parsed->value)) return {ReadStatus::outOfRange, Real()};
    const Real value = parsed->value;
    return {ReadStatus::ok, value, Extended(value).IsZero() && !parsed->value.IsZero()};
}

}  // namespace console
