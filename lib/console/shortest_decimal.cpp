// The text of the shortest decimal that reads back, in one form for both ways
// of finding it: from the exact interval (shortest_digits.cpp), and by the
// plain search, digit counts tried by bisection, each judged by the number
// reader itself on the decimals of that many digits around the value.
#include "console/shortest_decimal.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "console/number_reader.h"
#include "console/shortest_digits.h"
#include "numbers/decimal/decimal.h"

namespace console {
namespace {

using numbers::DecimalDigits;
using numbers::Extended;
using numbers::Real;

// Enough digits for any Real: 40 bits take at most 14, so a decimal of this
// many always reads back (the bisection's upper end).
constexpr int kMostDigits = 17;
// The longest plain form; past it the exponent form is written.
constexpr std::size_t kLongestPlain = 20;

// d1.d2d3... x 10^exponent, the digits without trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal Trimmed(std::string digits, int exponent) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {std::move(digits), exponent};
}

std::string PlainText(bool negative, const Decimal& d) {
    const int count = static_cast<int>(d.digits.size());
    std::string text = negative ? "-" : "";
    if (d.exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        text += d.digits;
    } else if (d.exponent >= count - 1) {
        text += d.digits;
        text.append(static_cast<std::size_t>(d.exponent - (count - 1)), '0');
    } else {
        text += d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1);
        text += '.';
        text += d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
    }
    return text;
}

// The form shortest_decimal.h describes: plain up to kLongestPlain
// characters, else with an exponent. The one place both ways make their
// texts.
std::string Text(bool negative, const Decimal& d) {
    std::string plain = PlainText(negative, d);
    if (plain.size() <= kLongestPlain) return plain;
    std::string text = negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += '.';
        text += d.digits.substr(1);
    }
    return text + "E" + std::to_string(d.exponent);
}

bool SameBits(Extended a, Extended b) { return a.Fields() == b.Fields(); }

// Whether the reader turns the text into the Real x, as a dialogue reads it.
bool ReadsBack(const std::string& text, Real x) {
    const std::optional<numbers::ExtendedResult> read = ParseRealToken(text);
    if (!read || read->fault != numbers::ArithmeticFault::none || !numbers::FitsReal(read->value)) return false;
    return SameBits(Real(read->value), x);
}

// The digits one unit in the last place away, keeping their count: up past
// 99...9 to 10...0 of the next exponent, down past 10...0 to 99...9 of the
// one before. Nothing below the smallest of the count (there is no room).
std::optional<Decimal> Step(const DecimalDigits& d, int direction) {
    std::string digits = d.digits;
    int exponent = d.exponent;
    const char wrapFrom = direction > 0 ? '9' : '0';
    const char wrapTo = direction > 0 ? '0' : '9';
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == wrapFrom) digits[--i] = wrapTo;
    if (i == 0) return std::nullopt;  // all nines up (see StepUp) or all zeros
    digits[i - 1] = static_cast<char>(digits[i - 1] + direction);
    if (digits[0] == '0') {  // 10...0 down: 09...9, one more nine at the exponent below
        digits.erase(0, 1);
        digits += '9';
        --exponent;
    }
    return Decimal{std::move(digits), exponent};
}

std::optional<Decimal> StepUp(const DecimalDigits& d) {
    if (d.digits.find_first_not_of('9') == std::string::npos) {
        std::string power(d.digits.size(), '0');
        power[0] = '1';
        return Decimal{std::move(power), d.exponent + 1};
    }
    return Step(d, 1);
}

// The decimal of `count` significant digits that reads back as x, the
// nearest when two do; nothing when none does. The nearest decimal of that
// many digits is tried first, then its two neighbours, of which only the one
// on the other side of x can read back (the reader never orders two
// decimals the other way round).
std::optional<std::string> OfDigits(Real x, int count) {
    const bool negative = Extended(x).SignBit();
    const DecimalDigits nearest = numbers::SignificantDigits(Extended(x).Fields(), count);
    const std::optional<Decimal> candidates[] = {Decimal{nearest.digits, nearest.exponent}, StepUp(nearest),
                                                 Step(nearest, -1)};
    for (const std::optional<Decimal>& candidate : candidates) {
        if (!candidate) continue;
        const std::string text = Text(negative, Trimmed(candidate->digits, candidate->exponent));
        if (ReadsBack(text, x)) return text;
    }
    return std::nullopt;
}

}  // namespace

std::string ShortestDecimal(Real x) {
    SignedDecimal shortest = ShortestDigits(x);
    return Text(shortest.negative, Trimmed(std::move(shortest.digits), shortest.exponent));
}

std::string ShortestDecimalByReader(Real x) {
    if (Extended(x).IsZero()) return "0";
    // Some count of digits reads back, and then every larger count does (the
    // shorter decimal is among its decimals): bisect for the least.
    int low = 1;
    int high = kMostDigits;
    std::optional<std::string> found = OfDigits(x, high);
    while (low < high) {
        const int middle = (low + high) / 2;
        std::optional<std::string> text = OfDigits(x, middle);
        if (text) {
            high = middle;
            found = std::move(text);
        } else {
            low = middle + 1;
        }
    }
    if (found) return *found;
    // Not reached for a Real: its nearest decimal of that many digits then.
    const DecimalDigits nearest = numbers::SignificantDigits(Extended(x).Fields(), kMostDigits);
    return Text(Extended(x).SignBit(), Trimmed(nearest.digits, nearest.exponent));
}

}  // namespace console
