// The shortest decimal of a Real from the exact interval of decimals that read
// back as it: the interval's ends scaled by one power of ten into integers,
// then digits dropped while a decimal of fewer digits still lies between them.
#include "console/shortest_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "numbers/extended.h"
#include "numbers/uint128.h"

namespace console {
namespace {

using numbers::U128;

// A Real is m x 2^q with 2^39 <= m < 2^40. The reader rounds a decimal to
// the extended format (64 bits, ties to even) and that to 40 bits (an exact
// half away from zero), so the extended values that store as m x 2^q are
// those from (m x 2^24 - 2^23) units of 2^(q - 24) up to (m x 2^24 + 2^23 - 1)
// of them; for m = 2^39 the lower end lies in the binade below, where the
// unit is half as large. Widened by half an extended unit to the decimals
// that round into them (a decimal half way between two extended values goes
// to the even one: the lower end's side, and away from the upper end), the
// decimals are, in units w = 2^(q - 26):
//   from  m x 2^26 - 2^25 - 2 (m = 2^39: m x 2^26 - 2^24 - 1), included,
//   up to m x 2^26 + 2^25 - 2, excluded.
// The same holds for the smallest Real (below it the reader gives 0, which
// the lower end excludes) and the largest (above it the reader overflows).
constexpr int kSignificandBits = 40;
constexpr int kUnitBits = 26;  // w = 2^(q - kUnitBits)
constexpr std::uint64_t kSmallestSignificand = std::uint64_t{1} << (kSignificandBits - 1);

// The exponent of w over the Real range: q from -128 - 39 to 126 - 39.
constexpr int kLowestUnitExponent = -128 - (kSignificandBits - 1) - kUnitBits;
constexpr int kHighestUnitExponent = 126 - (kSignificandBits - 1) - kUnitBits;

// The interval is more than 2^24 units w = 2^e wide, so it holds a multiple
// of the largest power of ten no larger than 2^(e + 24): the scale the
// search starts at.
constexpr int kStartBits = 24;

// floor(p x log10(2)), exact for every |p| below 16500 (1292913986 / 2^32 is
// log10(2) less 2.1e-11).
constexpr int FloorLog10OfPowerOfTwo(int p) {
    return static_cast<int>((static_cast<std::int64_t>(p) * 1292913986) >> 32);
}

constexpr int kMostFives = -FloorLog10OfPowerOfTwo(kLowestUnitExponent + kStartBits);

// 5^0 to 5^kMostFives, each in 128 bits.
constexpr auto kPowersOfFive = [] {
    std::array<U128, kMostFives + 1> powers{};
    powers[0] = 1;
    for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 5;
    return powers;
}();
static_assert(kPowersOfFive[kMostFives] / 5 == kPowersOfFive[kMostFives - 1], "5^kMostFives fits in 128 bits");

// Where the dropped fraction of a scaled value lies against one half.
enum class Fraction { zero, belowHalf, half, aboveHalf };

// floor(v x 2^e / 10^j) and the fraction dropped.
struct Scaled {
    std::uint64_t whole = 0;
    Fraction fraction = Fraction::zero;
};

Fraction FractionOf(bool halfBit, bool bitsBelowHalf) {
    if (halfBit) return bitsBelowHalf ? Fraction::aboveHalf : Fraction::half;
    return bitsBelowHalf ? Fraction::belowHalf : Fraction::zero;
}

// A 256-bit product: high x 2^128 + low.
struct Wide {
    U128 high = 0;
    U128 low = 0;
};

Wide Product(U128 a, U128 b) {
    const auto a0 = static_cast<std::uint64_t>(a);
    const auto a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b);
    const auto b1 = static_cast<std::uint64_t>(b >> 64);
    const U128 p00 = U128{a0} * b0;
    const U128 p01 = U128{a0} * b1;
    const U128 p10 = U128{a1} * b0;
    const U128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return {U128{a1} * b1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), middle << 64 | static_cast<std::uint64_t>(p00)};
}

bool BitAt(const Wide& w, int i) { return ((i >= 128 ? w.high >> (i - 128) : w.low >> i) & 1) != 0; }

// Whether any of the bits 0 to i - 1 is set (0 < i < 256).
bool AnyBitBelow(const Wide& w, int i) {
    if (i >= 128) return w.low != 0 || (w.high & ((U128{1} << (i - 128)) - 1)) != 0;
    return (w.low & ((U128{1} << i) - 1)) != 0;
}

// The 64 bits from bit t up (0 < t < 192).
std::uint64_t BitsFrom(const Wide& w, int t) {
    if (t >= 128) return static_cast<std::uint64_t>(w.high >> (t - 128));
    return static_cast<std::uint64_t>(w.high << (128 - t) | w.low >> t);
}

// v x 2^e / 10^j = v x 2^(e - j) / 5^j, exactly. At or above 10^0 the power of
// five divides (with the power of two when that is negative); below it,
// v x 5^-j is a 256-bit product and the power of two a shift.
Scaled ScaledDown(U128 v, int e, int j) {
    const int twos = e - j;
    if (j >= 0) {
        U128 numerator = v;
        U128 denominator = kPowersOfFive[static_cast<std::size_t>(j)];
        if (twos >= 0) {
            numerator <<= twos;
        } else {
            denominator <<= -twos;
        }
        const U128 rest = numerator % denominator;
        const Fraction fraction = rest == 0                 ? Fraction::zero
                                  : 2 * rest < denominator  ? Fraction::belowHalf
                                  : 2 * rest == denominator ? Fraction::half
                                                            : Fraction::aboveHalf;
        return {static_cast<std::uint64_t>(numerator / denominator), fraction};
    }
    const Wide product = Product(v, kPowersOfFive[static_cast<std::size_t>(-j)]);
    const int shift = -twos;
    return {BitsFrom(product, shift), FractionOf(BitAt(product, shift - 1), AnyBitBelow(product, shift - 1))};
}

// Whether 10^j <= 2^p, for the j and p of the Real range.
constexpr bool PowerOfTenAtMost(int j, int p) {
    // 10^j <= 2^p exactly when 5^j <= 2^(p - j), or 2^(j - p) <= 5^-j.
    const int twos = j >= 0 ? p - j : j - p;
    if (twos < 0) return j < 0;
    if (twos >= 128) return j >= 0;
    const U128 power = U128{1} << twos;
    return j >= 0 ? kPowersOfFive[static_cast<std::size_t>(j)] <= power
                  : power <= kPowersOfFive[static_cast<std::size_t>(-j)];
}

// Over the whole range: the starting scale is floor(log10(2^(e + 24))) and
// its power of five is in the table, a shifted numerator or denominator
// keeps within 128 bits (v < 2^67), the shift of a product leaves a
// fraction, and its whole part fits in 64 bits (the scaled ends are below
// 10 x 2^(67 - kStartBits)).
constexpr bool ScalesFitEveryReal() {
    for (int e = kLowestUnitExponent; e <= kHighestUnitExponent; ++e) {
        const int j = FloorLog10OfPowerOfTwo(e + kStartBits);
        if (j + 1 > kMostFives || -j > kMostFives) return false;
        if (!PowerOfTenAtMost(j, e + kStartBits) || PowerOfTenAtMost(j + 1, e + kStartBits)) return false;
        const int twos = e - j;
        if (j >= 0 && twos > 60) return false;
        if (j >= 0 && twos < 0 && -twos + 3 * j + 1 > 127) return false;  // 5^j < 8^j
        if (j < 0 && (twos >= 0 || -twos >= 192)) return false;
    }
    return 10 * (U128{1} << (67 - kStartBits)) >> 64 == 0;
}
static_assert(ScalesFitEveryReal());

std::uint64_t Ceiling(const Scaled& s) { return s.whole + (s.fraction == Fraction::zero ? 0 : 1); }

std::uint64_t CeilingOfTenth(std::uint64_t n) { return n / 10 + (n % 10 == 0 ? 0 : 1); }

// The same value at the next power of ten: the last digit joins the fraction.
Scaled DropDigit(const Scaled& s) {
    const auto digit = static_cast<int>(s.whole % 10);
    Fraction fraction = digit > 5 ? Fraction::aboveHalf : Fraction::belowHalf;
    if (digit == 5) fraction = s.fraction == Fraction::zero ? Fraction::half : Fraction::aboveHalf;
    if (digit == 0 && s.fraction == Fraction::zero) fraction = Fraction::zero;
    return {s.whole / 10, fraction};
}

// To the nearest integer, an exact half to the even one.
std::uint64_t Nearest(const Scaled& s) {
    const bool up = s.fraction == Fraction::aboveHalf || (s.fraction == Fraction::half && s.whole % 2 != 0);
    return s.whole + (up ? 1 : 0);
}

}  // namespace

SignedDecimal ShortestDigits(numbers::Real x) {
    const numbers::ExtendedFields f = numbers::Extended(x).Fields();
    if (f.significand == 0) return {false, "0", 0};
    const std::uint64_t m = f.significand >> (64 - kSignificandBits);
    const int e = f.exponent - numbers::kExtendedBias - (kSignificandBits - 1) - kUnitBits;
    const U128 middle = U128{m} << kUnitBits;
    const U128 lowEnd = middle - (m == kSmallestSignificand ? (U128{1} << 24) + 1 : (U128{1} << 25) + 2);
    const U128 highEnd = middle + (U128{1} << 25) - 2;
    // The decimals k x 10^j in the interval are those with low <= k < high.
    int j = FloorLog10OfPowerOfTwo(e + kStartBits);
    std::uint64_t low = Ceiling(ScaledDown(lowEnd, e, j));
    std::uint64_t high = Ceiling(ScaledDown(highEnd, e, j));
    Scaled value = ScaledDown(middle, e, j);
    // The largest power of ten with a multiple in the interval gives the
    // fewest digits: the interval is far too narrow to hold two decades'
    // worth, so its decimals share their first digit's place (or it holds a
    // power of ten, the one decimal of one digit there).
    while (CeilingOfTenth(low) < CeilingOfTenth(high)) {
        low = CeilingOfTenth(low);
        high = CeilingOfTenth(high);
        value = DropDigit(value);
        ++j;
    }
    // The nearest multiple of 10^j can lie outside the interval only below it,
    // for a power of two, whose interval reaches half as far down as up.
    const std::uint64_t k = std::clamp(Nearest(value), low, high - 1);
    char text[20];
    const auto count = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, k).ptr - text);
    return {f.negative, std::string(text, count), j + static_cast<int>(count) - 1};
}

}  // namespace console
