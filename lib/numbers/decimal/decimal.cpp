// Decimal text to the extended format and the extended format to decimal
// digits, both exact: a small natural-number type holds the value as a ratio of
// integers, and one rounding step makes the result. No floating-point type is
// used, so the bits are the same on every platform.
#include "numbers/decimal/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <vector>

#include "numbers/round_pack.h"
#include "numbers/uint128.h"

namespace numbers {
namespace {

using Limb = std::uint64_t;

constexpr Limb kFiveTo27 = 7450580596923828125ull;  // the largest power of 5 in a limb
constexpr Limb kTenTo19 = 10000000000000000000ull;  // the largest power of 10 in a limb

// A non-negative integer of any size: 64-bit limbs, least significant first,
// never a zero limb at the top (zero has no limbs).
class Natural {
public:
    Natural() = default;
    explicit Natural(Limb value) {
        if (value != 0) limbs_.push_back(value);
    }

    // The integer the decimal digits spell, 19 at a time.
    static Natural FromDigits(std::string_view digits) {
        Natural n;
        n.limbs_.reserve(digits.size() / 19 + 1);
        for (std::size_t start = 0; start < digits.size(); start += 19) {
            const std::size_t length = std::min<std::size_t>(19, digits.size() - start);
            Limb chunk = 0;
            Limb scale = 1;
            for (std::size_t i = start; i < start + length; ++i) {
                chunk = chunk * 10 + static_cast<Limb>(digits[i] - '0');
                scale *= 10;
            }
            n.MultiplyAdd(scale, chunk);
        }
        return n;
    }

    bool IsZero() const { return limbs_.empty(); }

    std::int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        return 64 * static_cast<std::int64_t>(limbs_.size()) - std::countl_zero(limbs_.back());
    }

    // this = this * factor + addend
    void MultiplyAdd(Limb factor, Limb addend) {
        Limb carry = addend;
        for (Limb& limb : limbs_) {
            const U128 product = static_cast<U128>(limb) * factor + carry;
            limb = static_cast<Limb>(product);
            carry = static_cast<Limb>(product >> 64);
        }
        if (carry != 0) limbs_.push_back(carry);
        Trim();
    }

    // 5^n: (5^27)^(n / 27) by repeated squaring, then 5^(n mod 27).
    static Natural PowerOfFive(std::int64_t n) {
        Natural power(1);
        const std::int64_t q = n / 27;
        for (int bit = 63 - std::countl_zero(static_cast<std::uint64_t>(q)); bit >= 0; --bit) {
            power = power.Squared();
            if (((q >> bit) & 1) != 0) power.MultiplyAdd(kFiveTo27, 0);
        }
        Limb rest = 1;
        for (n %= 27; n > 0; --n) rest *= 5;
        power.MultiplyAdd(rest, 0);
        return power;
    }

    // this^2: each cross product once, doubled, then the squares added.
    Natural Squared() const {
        const std::size_t n = limbs_.size();
        Natural square;
        if (n == 0) return square;
        std::vector<Limb>& r = square.limbs_;
        r.assign(2 * n, 0);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Limb carry = 0;
            for (std::size_t j = i + 1; j < n; ++j) {
                const U128 t = static_cast<U128>(limbs_[i]) * limbs_[j] + r[i + j] + carry;
                r[i + j] = static_cast<Limb>(t);
                carry = static_cast<Limb>(t >> 64);
            }
            r[i + n] = carry;
        }
        Limb shifted = 0;  // the bit doubling moves into the next limb
        Limb carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const U128 diagonal = static_cast<U128>(limbs_[i]) * limbs_[i];
            for (int half = 0; half < 2; ++half) {
                Limb& limb = r[2 * i + half];
                const Limb doubled = limb << 1 | shifted;
                shifted = limb >> 63;
                const U128 sum = static_cast<U128>(doubled) + static_cast<Limb>(diagonal >> (64 * half)) + carry;
                limb = static_cast<Limb>(sum);
                carry = static_cast<Limb>(sum >> 64);
            }
        }
        square.Trim();
        return square;
    }

    friend Natural Product(const Natural& a, const Natural& b) {
        Natural product;
        if (a.IsZero() || b.IsZero()) return product;
        product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            Limb carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                const U128 t = static_cast<U128>(a.limbs_[i]) * b.limbs_[j] + product.limbs_[i + j] + carry;
                product.limbs_[i + j] = static_cast<Limb>(t);
                carry = static_cast<Limb>(t >> 64);
            }
            product.limbs_[i + b.limbs_.size()] = carry;
        }
        product.Trim();
        return product;
    }

    void ShiftLeft(std::int64_t bits) {
        if (limbs_.empty() || bits <= 0) return;
        const int rest = static_cast<int>(bits % 64);
        if (rest != 0) {
            Limb carry = 0;
            for (Limb& limb : limbs_) {
                const Limb out = limb >> (64 - rest);
                limb = limb << rest | carry;
                carry = out;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 64), 0);
    }

    // The 128 bits from bit `from` up: (this >> from) mod 2^128.
    U128 BitsFrom(std::int64_t from) const {
        const std::size_t word = static_cast<std::size_t>(from / 64);
        const int rest = static_cast<int>(from % 64);
        const U128 low = LimbAt(word) | static_cast<U128>(LimbAt(word + 1)) << 64;
        if (rest == 0) return low;
        return low >> rest | static_cast<U128>(LimbAt(word + 2)) << (128 - rest);
    }

    // Whether any bit below bit `below` is set.
    bool AnyBitBelow(std::int64_t below) const {
        const std::size_t word = static_cast<std::size_t>(below / 64);
        for (std::size_t i = 0; i < word && i < limbs_.size(); ++i) {
            if (limbs_[i] != 0) return true;
        }
        const int rest = static_cast<int>(below % 64);
        return rest != 0 && (LimbAt(word) & ((Limb{1} << rest) - 1)) != 0;
    }

    friend int Compare(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    struct Division;
    // Quotient and remainder by a nonzero divisor.
    Division DivideBy(Natural divisor) const;

    // Decimal digits, none for zero.
    std::string ToDecimal() const {
        Natural rest = *this;
        std::vector<Limb> groups;  // base 10^19, least significant first
        while (!rest.IsZero()) groups.push_back(rest.DivideSmall(kTenTo19));
        std::string text;
        for (std::size_t g = groups.size(); g-- > 0;) {
            char group[19];
            Limb value = groups[g];
            for (int i = 18; i >= 0; --i, value /= 10) group[i] = static_cast<char>('0' + value % 10);
            int first = 0;
            if (g + 1 == groups.size()) {
                while (first < 18 && group[first] == '0') ++first;
            }
            text.append(group + first, group + 19);
        }
        return text;
    }

private:
    Limb LimbAt(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }

    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    // this = this / divisor; returns the remainder.
    Limb DivideSmall(Limb divisor) {
        Limb remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const U128 part = static_cast<U128>(remainder) << 64 | limbs_[i];
            limbs_[i] = static_cast<Limb>(part / divisor);
            remainder = static_cast<Limb>(part % divisor);
        }
        Trim();
        return remainder;
    }

    // Subtracts q * divisor from the n + 1 limbs of `window` (n = divisor's
    // limb count); when that goes below zero, adds the divisor back once and
    // returns q - 1 instead of q.
    static Limb SubtractMultiple(Limb* window, const std::vector<Limb>& divisor, Limb q);

    std::vector<Limb> limbs_;
};

struct Natural::Division {
    Natural quotient;
    Natural remainder;
};

Limb Natural::SubtractMultiple(Limb* window, const std::vector<Limb>& divisor, Limb q) {
    const std::size_t n = divisor.size();
    Limb carry = 0;
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const U128 product = static_cast<U128>(q) * divisor[i] + carry;
        carry = static_cast<Limb>(product >> 64);
        const Limb low = static_cast<Limb>(product);
        const Limb before = window[i];
        window[i] = before - low - borrow;
        borrow = (before < low || before - low < borrow) ? 1 : 0;
    }
    const Limb before = window[n];
    window[n] = before - carry - borrow;
    if (before >= carry && before - carry >= borrow) return q;
    Limb add = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const U128 sum = static_cast<U128>(window[i]) + divisor[i] + add;
        window[i] = static_cast<Limb>(sum);
        add = static_cast<Limb>(sum >> 64);
    }
    window[n] += add;
    return q - 1;
}

// Long division one limb of quotient at a time: each quotient limb is
// estimated from the top two limbs of the partial remainder and the top limb
// of the divisor (shifted so its top bit is set, which makes the estimate at
// most two too large), refined by the second divisor limb, and settled by the
// multiply-subtract.
Natural::Division Natural::DivideBy(Natural divisor) const {
    if (Compare(*this, divisor) < 0) return {Natural(), *this};
    if (divisor.limbs_.size() == 1) {
        Division result{*this, Natural()};
        result.remainder = Natural(result.quotient.DivideSmall(divisor.limbs_[0]));
        return result;
    }
    const int shift = std::countl_zero(divisor.limbs_.back());
    const std::size_t n = divisor.limbs_.size();
    const std::size_t m = limbs_.size() - n;
    Natural u = *this;
    u.ShiftLeft(shift);
    divisor.ShiftLeft(shift);
    u.limbs_.resize(limbs_.size() + 1, 0);
    const std::vector<Limb>& v = divisor.limbs_;
    Division result;
    result.quotient.limbs_.assign(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
        Limb* window = u.limbs_.data() + j;
        const U128 top = static_cast<U128>(window[n]) << 64 | window[n - 1];
        U128 q = top / v[n - 1];
        U128 r = top % v[n - 1];
        while (q >> 64 != 0 || q * v[n - 2] > (r << 64 | window[n - 2])) {
            --q;
            r += v[n - 1];
            if (r >> 64 != 0) break;
        }
        result.quotient.limbs_[j] = SubtractMultiple(window, v, static_cast<Limb>(q));
    }
    result.quotient.Trim();
    u.limbs_.resize(n);
    u.Trim();
    if (shift != 0) {
        for (std::size_t i = 0; i < u.limbs_.size(); ++i) {
            const Limb next = i + 1 < u.limbs_.size() ? u.limbs_[i + 1] : 0;
            u.limbs_[i] = u.limbs_[i] >> shift | next << (64 - shift);
        }
        u.Trim();
    }
    result.remainder = std::move(u);
    return result;
}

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
    const DecimalValue rounded = RoundPack(negative, exponent, static_cast<Limb>(q >> 64),
                                           static_cast<Limb>(q) | (inexact ? 1 : 0));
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
        return RoundToExtended(t.negative, value.BitsFrom(dropped), t.exponent + dropped,
                               value.AnyBitBelow(dropped));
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
