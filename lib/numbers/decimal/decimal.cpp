// Decimal text to the extended format and the extended format to decimal
// digits, both exact: the value is held as a ratio of natural numbers
// (natural.h), and one rounding step makes the result. No floating-point type
// is used, so the bits are the same on every platform.
#include "numbers/decimal/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "numbers/decimal/natural.h"
#include "numbers/round_pack.h"
#include "numbers/uint128.h"

namespace numbers {
namespace {

using Limb = Natural::Limb;

DecimalValue Overflow(bool negative) {
    return {{negative, static_cast<std::uint16_t>(kExtendedMaxExponent), ~Limb{0}}, ArithmeticFault::overflow};
}

// The value (q + f) * 2^scale, where 0 <= f < 1 and f > 0 exactly when
// `inexact`, rounded to the extended format by RoundPack: q moved up to fill
// 128 bits, f folded into the last as the sticky bit. When `inexact`, q has
// at least 66 bits, so f lies far below the rounding's cut and only breaks
// ties.
DecimalValue RoundToExtended(bool negative, U128 q, std::int64_t scale, bool inexact) {
    if (q == 0) return {{negative, 0, 0}};
    const int shift = LeadingZeros(q);
    q <<= shift;
    // value = (q >> 64) * 2^(scale - shift + 64) and what is below; the
    // callers' magnitude checks keep the exponent within a few times 2^16.
    const auto exponent = static_cast<std::int32_t>(scale - shift + 127 + kExtendedBias);
    const DecimalValue rounded =
        RoundPack(negative, exponent, static_cast<Limb>(q >> 64), static_cast<Limb>(q) | (inexact ? 1 : 0));
    return rounded.fault == ArithmeticFault::overflow ? Overflow(negative) : rounded;
}

// A token as sign, significant digits (no leading or trailing zeros; none for
// zero) and the power of ten they are scaled by.
struct DecimalToken {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Far beyond any exponent that decides anything, and small enough that adding
// the count of digits cannot overflow.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;
// Significant digits kept of a longer mantissa. Every value halfway between
// two neighbouring extended values (and so the overflow threshold) has at
// most 11515 significant digits (an odd integer below 2^65 times 5^16446 at
// most), so digits beyond the kept ones can only break a tie: a nonzero one
// among them is kept as a final 1.
constexpr std::size_t kKeptDigits = 11600;

DecimalToken ScanToken(std::string_view token) {
    DecimalToken t;
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) t.negative = token[i++] == '-';
    bool point = false;
    std::int64_t decimals = 0;
    std::int64_t dropped = 0;  // digits beyond the kept ones
    bool droppedNonzero = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        if (point) ++decimals;
        if (t.digits.size() == kKeptDigits) {
            ++dropped;
            droppedNonzero = droppedNonzero || c != '0';
        } else if (c != '0' || !t.digits.empty()) {
            t.digits.push_back(c);
        }
    }
    if (droppedNonzero) {
        t.digits.push_back('1');
        --dropped;
    }
    std::int64_t exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negativeExponent = token[i++] == '-';
        for (; i < token.size() && IsDigit(token[i]); ++i) {
            exponent = std::min(exponent * 10 + (token[i] - '0'), kExponentLimit);
        }
        if (negativeExponent) exponent = -exponent;
    }
    const std::size_t last = t.digits.find_last_not_of('0');
    const std::size_t kept = last == std::string::npos ? 0 : last + 1;
    t.exponent = exponent - decimals + dropped + static_cast<std::int64_t>(t.digits.size() - kept);
    t.digits.resize(kept);
    return t;
}

// Decimal magnitudes beyond which no exact arithmetic is needed: 10^4933 is
// above the largest finite extended (about 1.19E4932), 10^-4951 below half the
// smallest subnormal (about 1.82E-4951).
constexpr std::int64_t kOverflowDigits = 4933;
constexpr std::int64_t kUnderflowDigits = -4951;

}  // namespace

DecimalValue ParseDecimal(std::string_view token) {
    const DecimalToken t = ScanToken(token);
    if (t.digits.empty()) return {{t.negative, 0, 0}};
    // 10^(top - 1) <= value < 10^top
    const std::int64_t top = static_cast<std::int64_t>(t.digits.size()) + t.exponent;
    if (top - 1 >= kOverflowDigits) return Overflow(t.negative);
    if (top <= kUnderflowDigits) return {{t.negative, 0, 0}};
    Natural value = Natural::FromDigits(t.digits);
    if (t.exponent >= 0) {
        // digits * 5^e * 2^e, of which the top 128 bits are enough.
        value = Product(value, Natural::PowerOfFive(t.exponent));
        const std::int64_t dropped = std::max<std::int64_t>(0, value.BitLength() - 128);
        return RoundToExtended(t.negative, value.BitsFrom(dropped), t.exponent + dropped, value.AnyBitBelow(dropped));
    }
    // digits / (5^m * 2^m): scaled by 2^s so that the integer quotient has 67
    // or 68 bits; the remainder only says whether the quotient is exact.
    const std::int64_t m = -t.exponent;
    Natural divisor = Natural::PowerOfFive(m);
    const std::int64_t s = 67 + divisor.BitLength() - value.BitLength();
    if (s >= 0) {
        value.ShiftLeft(s);
    } else {
        divisor.ShiftLeft(-s);
    }
    const Natural::Division d = value.DivideBy(divisor);
    return RoundToExtended(t.negative, d.quotient.BitsFrom(0), -m - s, !d.remainder.IsZero());
}

namespace {

constexpr int kMostDigits = 40;

// floor(p * log10(2)), exact for every |p| below 16500, which covers the
// extended range (1292913986 / 2^32 is log10(2) less 2.1e-11).
std::int64_t Log10OfPowerOfTwo(std::int64_t p) { return (p * 1292913986) >> 32; }

// The decimal digits of floor(significand * 2^e * 10^t), how the dropped
// fraction compares with one half (-1, 0, 1) and whether it is zero.
struct ScaledDigits {
    std::string digits;
    int half = 0;
    bool exact = false;
};

// Powers of 5 from 5^0 to 5^27, each in one limb.
constexpr auto kPowersOfFive = [] {
    std::array<Limb, 28> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 5;
    return powers;
}();

// DigitsOfScaled for the usual case, a value from about 1e-10 to 1e18 to at
// most 19 digits: significand * 5^t fits in 128 bits, and dividing by 2^s is a
// shift whose dropped bits give the comparison with one half. False, and
// nothing made, outside that case.
bool DigitsOfScaledInWord(Limb significand, std::int64_t e, std::int64_t t, ScaledDigits& out) {
    const std::int64_t s = -(e + t);
    if (t < 0 || t >= std::ssize(kPowersOfFive) || s < 1 || s > 127) return false;
    const U128 product = U128(significand) * kPowersOfFive[static_cast<std::size_t>(t)];
    const U128 quotient = product >> s;
    if ((quotient >> 64) != 0) return false;
    const U128 rest = product & ((U128(1) << s) - 1);
    const U128 half = U128(1) << (s - 1);
    char text[20];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<Limb>(quotient)).ptr;
    out.digits.assign(text, end);
    out.half = rest < half ? -1 : rest == half ? 0 : 1;
    out.exact = rest == 0;
    return true;
}

ScaledDigits DigitsOfScaled(Limb significand, std::int64_t e, std::int64_t t) {
    ScaledDigits inWord;
    if (DigitsOfScaledInWord(significand, e, t, inWord)) return inWord;
    Natural numerator(significand);
    Natural denominator(1);
    if (t >= 0) {
        numerator = Product(numerator, Natural::PowerOfFive(t));
    } else {
        denominator = Natural::PowerOfFive(-t);
    }
    if (e + t >= 0) {
        numerator.ShiftLeft(e + t);
    } else {
        denominator.ShiftLeft(-(e + t));
    }
    Natural::Division d = numerator.DivideBy(denominator);
    const bool exact = d.remainder.IsZero();
    d.remainder.ShiftLeft(1);
    return {d.quotient.ToDecimal(), Compare(d.remainder, denominator), exact};
}

// The same for t - 1: the last digit joins the dropped fraction.
void DropLastDigit(ScaledDigits& scaled) {
    const char last = scaled.digits.back();
    scaled.digits.pop_back();
    scaled.half = last > '5' ? 1 : last < '5' ? -1 : (scaled.exact ? 0 : 1);
    scaled.exact = scaled.exact && last == '0';
}

// Adds one unit in the last place; false when the digits were all nines (they
// are then all zeros).
bool Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

}  // namespace

DecimalDigits SignificantDigits(ExtendedFields magnitude, int count) {
    count = std::clamp(count, 1, kMostDigits);
    if (magnitude.significand == 0) return {std::string(static_cast<std::size_t>(count), '0'), 0};
    // value = significand * 2^e; 2^(bits - 1) <= value < 2^bits
    const std::int64_t e = ScaleOf(magnitude);
    const std::int64_t bits = 64 - std::countl_zero(magnitude.significand) + e;
    // The decimal exponent of the first digit or one less, so the scaled
    // value has `count` digits or one more.
    std::int64_t k = Log10OfPowerOfTwo(bits - 1);
    ScaledDigits scaled = DigitsOfScaled(magnitude.significand, e, count - 1 - k);
    if (std::ssize(scaled.digits) > count) {
        DropLastDigit(scaled);
        ++k;
    }
    const bool odd = (scaled.digits.back() - '0') % 2 != 0;
    if (scaled.half > 0 || (scaled.half == 0 && odd)) {
        if (!Increment(scaled.digits)) {
            scaled.digits[0] = '1';
            ++k;
        }
    }
    return {std::move(scaled.digits), static_cast<int>(k)};
}

}  // namespace numbers
