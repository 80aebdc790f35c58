// FormatFixed: the value's 18 significant decimal digits, rounded half away
// from zero at the wanted decimal, laid out in fixed or scientific form.
#include "numbers/format_fixed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "numbers/decimal/decimal.h"

namespace numbers {
namespace {

constexpr int kSignificantDigits = 18;
constexpr int kScientificFrom = 36;  // decimal exponent of 1E36

std::string PadLeft(std::string text, int W) {
    if (static_cast<int>(text.size()) < W) text.insert(0, static_cast<std::size_t>(W) - text.size(), ' ');
    return text;
}

std::string Scientific(const DecimalDigits& d, bool negative) {
    std::string text(1, negative ? '-' : ' ');
    text += d.digits[0];
    text += '.';
    text += d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%04d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

// The digits of the value rounded at the D-th decimal, half away from zero:
// every digit of 10^exponent down to 10^-D, at least one before the point.
std::string RoundedDigits(const DecimalDigits& d, int D) {
    // Position k holds the digit of 10^(exponent - k); keep those with
    // exponent - k >= -D.
    const int keep = d.exponent + D + 1;
    std::string kept;
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = keep == 0 && d.digits[0] >= '5';
    } else if (keep >= kSignificantDigits) {
        kept = d.digits + std::string(static_cast<std::size_t>(keep - kSignificantDigits), '0');
    } else {
        kept = d.digits.substr(0, static_cast<std::size_t>(keep));
        roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    }
    // Digits from 10^max(exponent, 0) down to 10^-D.
    const int wanted = std::max(d.exponent, 0) + D + 1;
    if (static_cast<int>(kept.size()) < wanted) kept.insert(0, wanted - kept.size(), '0');
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(0, 1, '1');
        }
    }
    return kept;
}

}  // namespace

std::string FormatSignificant(Extended x, int digits) {
    const DecimalDigits d = SignificantDigits(x.Fields(), digits);
    std::string text = x.SignBit() && !x.IsZero() ? "-" : "";
    text += d.digits[0];
    if (digits > 1) text += '.' + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

std::string FormatFixed(Extended x, int W, int D) {
    if (D < 0) D = 0;
    const bool negative = x.SignBit() && !x.IsZero();
    // d1.d2...d18 * 10^exponent: the digits of the magnitude and the
    // exponent of the first.
    const DecimalDigits d = SignificantDigits(x.Fields(), kSignificantDigits);
    if (d.exponent >= kScientificFrom) return PadLeft(Scientific(d, negative), W);

    const std::string digits = RoundedDigits(d, D);
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(D);
    std::string text = negative ? "-" : "";
    text += digits.substr(0, integerDigits);
    if (D > 0) {
        text += '.';
        text += digits.substr(integerDigits);
    }
    return PadLeft(text, W);
}

}  // namespace numbers
