// Fuzz target of FormatFixed: every Real bit pattern (sign, 8-bit exponent,
// 39 stored mantissa bits) in every width and decimal count the bytes pick.
// The text must have the fixed or, from magnitude 1E36 on, the scientific
// shape, be padded exactly to the width, carry a "-" exactly for negative
// values, keep at most 18 significant digits, and read back as the value to
// within half a unit of its last decimal. Where no rounding at the D-th
// decimal happens, its digits are printf's 18 significant digits (x86-64).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/number_reader.h"
#include "long_double_values.h"
#include "numbers/format_fixed.h"
#include "numbers/real.h"

namespace {

constexpr int kScientificLength = 26;  // sign, d.17 digits, E, sign, 4 digits
constexpr int kSignificantDigits = 18;
constexpr int kMostDecimals = 24;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The Real of six bytes: exponent byte (0 is zero, else 2^(e - 129) times
// 1.m), then the sign bit and 39 mantissa bits.
// printf's 18 significant digits of the magnitude and the exponent of the
// first, as "ddd...d" and e.
std::pair<std::string, int> PrintfDigits(long double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", std::fabs(x));
    std::string digits(1, text[0]);
    digits.append(text + 2, 17);
    return {digits, std::atoi(text + 20)};
}

// The digits of a fixed or scientific text without sign, point, exponent and
// leading zeros.
std::string SignificantDigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text.substr(0, text.find('E'))) {
        if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits += c;
    }
    return digits;
}

long double RealOfBytes(const std::uint8_t* bytes) {
    const int exponent = bytes[0];
    if (exponent == 0) return 0.0L;
    std::uint64_t bits = 0;
    for (int i = 1; i <= 5; ++i) bits = bits << 8 | bytes[i];
    const bool negative = (bits >> 39) & 1u;
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 39) - 1);
    const long double magnitude =
        std::ldexp(static_cast<long double>((std::uint64_t{1} << 39) | mantissa), exponent - 129 - 39);
    return negative ? -magnitude : magnitude;
}

// Whether the digits after the 18th significant one are all 0.
bool AtMost18SignificantDigits(const std::string& text) {
    int significant = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        if (significant > 0 || c != '0') ++significant;
        if (significant > kSignificantDigits && c != '0') return false;
    }
    return true;
}

// Blanks, an optional "-", digits, and a point with D decimals when D > 0.
const std::regex& FixedShape(int D) {
    static const std::vector<std::regex> shapes = [] {
        std::vector<std::regex> made{std::regex(R"( *-?[0-9]+)")};
        for (int d = 1; d <= kMostDecimals; ++d) {
            made.emplace_back(R"( *-?[0-9]+\.[0-9]{)" + std::to_string(d) + "}");
        }
        return made;
    }();
    return shapes[static_cast<std::size_t>(D)];
}

void CheckScientific(const std::string& text, long double x, int W) {
    static const std::regex shape(R"( *[ -][0-9]\.[0-9]{17}E[+-][0-9]{4})");
    Require(std::regex_match(text, shape));
    Require(static_cast<int>(text.size()) == std::max(W, kScientificLength));
    Require((text[text.size() - kScientificLength] == '-') == (x < 0));
    const std::size_t start = text.find_first_not_of(' ');
    const auto back = console::ParseRealToken(text.substr(start));
    Require(back.has_value());
    Require(std::fabs(Ld(back->value) - x) <= std::fabs(x) * 2e-17L);
    Require(SignificantDigitsOf(text) == PrintfDigits(x).first);
}

void CheckFixed(const std::string& text, long double x, int W, int D) {
    Require(std::regex_match(text, FixedShape(D)));
    const std::size_t start = text.find_first_not_of(' ');
    const std::string plain = text.substr(start);
    Require(static_cast<int>(text.size()) == std::max<int>(W, static_cast<int>(plain.size())));
    Require((plain[0] == '-') == (x < 0));
    Require(AtMost18SignificantDigits(plain));
    const auto back = console::ParseRealToken(plain);
    Require(back.has_value());
    const long double allowed = 0.5L * std::pow(10.0L, -D) + std::fabs(x) * 2e-17L;
    Require(std::fabs(Ld(back->value) - x) <= allowed);
    const auto [digits, exponent] = PrintfDigits(x);
    if (x != 0 && exponent + D + 1 >= kSignificantDigits) {
        std::string shown = SignificantDigitsOf(plain);
        shown.resize(kSignificantDigits, '0');
        Require(shown == digits);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const long double x = RealOfBytes(data);
    const int W = static_cast<int>(data[6] % 90) - 10;  // -10 to 79
    const int D = data[7] % (kMostDecimals + 1);
    const std::string text = numbers::FormatFixed(Ext(x), W, D);
    if (std::fabs(x) >= 1e36L) {
        CheckScientific(text, x, W);
    } else if (std::fabs(x) < 0.999999999999999999e36L) {
        CheckFixed(text, x, W, D);
    } else if (text.find('E') != std::string::npos) {
        // Just below 1E36: 18 digits may round up to it.
        CheckScientific(text, x, W);
    } else {
        CheckFixed(text, x, W, D);
    }
    return 0;
}
