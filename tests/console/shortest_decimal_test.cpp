// The text of a number in a table file: awkward values written exactly, and
// random Reals across the whole range read back by the programs' own reader,
// with MPFR as the independent judge that no decimal of fewer digits reads
// back and that the nearest one of as many is chosen; then the fast path
// against the plain search the reader judges, class by class of awkward
// values and on random Reals.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/number_reader.h"
#include "console/shortest_decimal.h"
#include "number_test_support.h"
#include "numbers/extended.h"
#include "numbers/real.h"

namespace {

using numbers::Extended;
using numbers::ExtendedFields;
using numbers::Real;
using testing_support::FieldsText;

constexpr int kBias = 16383;

// The Real the reader makes of a token, as a dialogue reads it; nothing for
// a token it refuses or that lies beyond the Real range.
std::optional<Real> Read(const std::string& token) {
    const auto read = console::ParseRealToken(token);
    if (!read || read->fault != numbers::ArithmeticFault::none || !numbers::FitsReal(read->value)) return std::nullopt;
    return Real(read->value);
}

bool ReadsBackAs(const std::string& token, Real x) {
    const std::optional<Real> read = Read(token);
    return read && Extended(*read).Fields() == Extended(x).Fields();
}

Real Of(const char* token) { return *Read(token); }

Real PowerOfTwo(int exponent) {
    return Extended::FromFields(ExtendedFields{false, static_cast<std::uint16_t>(kBias + exponent), 1ull << 63});
}

TEST(ShortestDecimal, WritesAwkwardValuesInTheirShortestForm) {
    const struct {
        const char* what;
        Real x;
        const char* text;
    } cases[] = {
        {"zero", 0, "0"},
        {"one", 1, "1"},
        {"a negative whole number", -3, "-3"},
        {"0.1 as stored", Of("0.1"), "0.1"},
        {"a negative fraction", Of("-0.001"), "-0.001"},
        {"a small plain fraction", Of("0.00001"), "0.00001"},
        {"1/3 as stored", Extended(1) / Extended(3), "0.3333333333335"},
        {"2^44, whole with zeros after its digits", PowerOfTwo(44), "17592186044420"},
        // 9E16 lies exactly half way to the next Real, which the reader's
        // rounding (halves away from zero) gives instead.
        {"a Real just below a rounding boundary", Of("89999999999934464"), "89999999999900000"},
        {"twenty characters stay plain", Of("18000000000000000000"), "18000000000000000000"},
        {"twenty-one take an exponent", Of("-18000000000000000000"), "-1.8E19"},
        {"a whole power of ten past twenty characters", Of("1E20"), "1E20"},
        {"near the top of the range", Of("1.7E38"), "1.7E38"},
        {"the smallest Real, 2^-128", PowerOfTwo(-128), "2.938735877056E-39"},
        {"a small value with many digits", Of("1.2345678901234E-10"), "1.234567890124E-10"},
        {"the largest Real", Extended::FromFields(ExtendedFields{false, kBias + 126, ~0ull << 24}),
         "1.701411834603E38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::ShortestDecimal(c.x), c.text) << c.what;
        EXPECT_EQ(console::ShortestDecimalByReader(c.x), c.text) << c.what;
        EXPECT_TRUE(ReadsBackAs(c.text, c.x)) << c.what;
    }
    EXPECT_FALSE(ReadsBackAs("90000000000000000", Of("89999999999934464")));
    EXPECT_FALSE(ReadsBackAs("2.93873587705E-39", PowerOfTwo(-128))) << "below 2^-128 a value reads as 0";
}

// MPFR values of the random Reals: 40 bits, exact.
class MpfrValue {
public:
    explicit MpfrValue(Real x) {
        mpfr_init2(value_, 64);
        const ExtendedFields f = Extended(x).Fields();
        mpfr_set_ui_2exp(value_, f.significand, static_cast<long>(f.exponent) - kBias - 63, MPFR_RNDN);
        if (f.negative) mpfr_neg(value_, value_, MPFR_RNDN);
    }
    ~MpfrValue() { mpfr_clear(value_); }
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;

    // The value rounded to `digits` significant decimal digits in the
    // direction, as a token the reader takes.
    std::string Rounded(int digits, mpfr_rnd_t direction) const {
        mpfr_exp_t exponent = 0;
        char* text = mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(digits), value_, direction);
        std::string token = text;
        mpfr_free_str(text);
        return token + "E" + std::to_string(static_cast<long>(exponent) - digits);
    }

private:
    mpfr_t value_;
};

// A decimal token as its significant digits D (no zeros at either end) and
// the exponent q of the last: the value D x 10^q.
struct DecimalForm {
    bool negative = false;
    std::string digits;
    long exponent = 0;
    bool operator==(const DecimalForm&) const = default;
};

DecimalForm FormOf(const std::string& token) {
    DecimalForm form;
    std::size_t at = 0;
    if (token[at] == '-') {
        form.negative = true;
        ++at;
    }
    const std::size_t e = token.find('E');
    const std::string mantissa = token.substr(at, e == std::string::npos ? std::string::npos : e - at);
    const std::size_t point = mantissa.find('.');
    form.digits = mantissa;
    if (point != std::string::npos) form.digits.erase(point, 1);
    form.exponent = (e == std::string::npos ? 0 : std::stol(token.substr(e + 1))) -
                    (point == std::string::npos ? 0 : static_cast<long>(mantissa.size() - point - 1));
    while (form.digits.size() > 1 && form.digits.back() == '0') {
        form.digits.pop_back();
        ++form.exponent;
    }
    form.digits.erase(0, std::min(form.digits.find_first_not_of('0'), form.digits.size() - 1));
    return form;
}

// The length of the plain form: sign, digits, point, zeros.
std::size_t PlainLength(const DecimalForm& form) {
    const long n = static_cast<long>(form.digits.size());
    const long q = form.exponent;
    const long length = q >= 0 ? n + q : -q < n ? n + 1 : 2 - q;
    return static_cast<std::size_t>(length) + (form.negative ? 1 : 0);
}

// A Real of random sign, 40-bit significand and exponent over the range,
// a third of them with few significant bits, as table values often have.
Real RandomReal(std::mt19937_64& random) {
    const int exponent = static_cast<int>(random() % 254) - 128;
    std::uint64_t significand = (random() | (1ull << 63)) & (~0ull << 24);
    if (random() % 3 == 0) significand &= ~0ull << (24 + random() % 40);
    return Extended::FromFields(
        ExtendedFields{random() % 2 == 0, static_cast<std::uint16_t>(kBias + exponent), significand});
}

TEST(ShortestDecimal, EveryRealReadsBackFromTheShortestNearestDecimal) {
    std::mt19937_64 random(25);
    const long count = testing_support::CountFlag("cases", 20000);
    for (long i = 0; i < count; ++i) {
        const Real x = RandomReal(random);
        const std::string text = console::ShortestDecimal(x);
        const std::string fields = FieldsText(Extended(x).Fields());
        ASSERT_TRUE(ReadsBackAs(text, x)) << fields << " " << text;
        const DecimalForm form = FormOf(text);
        const int digits = static_cast<int>(form.digits.size());
        const MpfrValue exact(x);
        if (digits > 1) {
            // No decimal of fewer digits reads back: neither of the two next
            // to the value does.
            EXPECT_FALSE(ReadsBackAs(exact.Rounded(digits - 1, MPFR_RNDD), x)) << fields << " " << text;
            EXPECT_FALSE(ReadsBackAs(exact.Rounded(digits - 1, MPFR_RNDU), x)) << fields << " " << text;
        }
        // Of as many digits the nearest, where it reads back.
        const std::string nearest = exact.Rounded(digits, MPFR_RNDN);
        if (ReadsBackAs(nearest, x)) {
            EXPECT_EQ(form, FormOf(nearest)) << fields << " " << text << " " << nearest;
        }
        // Plain while that fits in 20 characters, with an exponent past them.
        const bool exponent = text.find('E') != std::string::npos;
        EXPECT_EQ(exponent, PlainLength(form) > 20) << text;
        if (exponent) {
            EXPECT_EQ(text.find("E+"), std::string::npos) << text;
            EXPECT_EQ(text.find("E0"), std::string::npos) << text;
            EXPECT_EQ(text.find("E-0"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find('.') == std::string::npos, form.exponent >= 0) << text;
        }
    }
}

// Reals by their fields: value = m x 2^(exponent - 39), 2^39 <= m < 2^40.
constexpr std::uint64_t kLeastSignificand = 1ull << 39;

Real RealOf(int exponent, std::uint64_t m) {
    return Extended::FromFields(ExtendedFields{false, static_cast<std::uint16_t>(kBias + exponent), m << 24});
}

int ExponentOf(Real x) { return Extended(x).Fields().exponent - kBias; }
std::uint64_t SignificandOf(Real x) { return Extended(x).Fields().significand >> 24; }

// The neighbouring Reals of a positive one (nothing past either end).
std::optional<Real> NextUp(Real x) {
    const std::uint64_t m = SignificandOf(x) + 1;
    if (m < 2 * kLeastSignificand) return RealOf(ExponentOf(x), m);
    if (ExponentOf(x) == 126) return std::nullopt;
    return RealOf(ExponentOf(x) + 1, kLeastSignificand);
}

std::optional<Real> NextDown(Real x) {
    const std::uint64_t m = SignificandOf(x);
    if (m > kLeastSignificand) return RealOf(ExponentOf(x), m - 1);
    if (ExponentOf(x) == -128) return std::nullopt;
    return RealOf(ExponentOf(x) - 1, 2 * kLeastSignificand - 1);
}

// x and the Reals next to it.
void AddWithNeighbours(std::vector<Real>& values, Real x) {
    values.push_back(x);
    for (const std::optional<Real>& n : {NextUp(x), NextDown(x)}) {
        if (n) values.push_back(*n);
    }
}

std::vector<Real> PowersOfTwo() {
    std::vector<Real> values;
    for (int k = -128; k <= 126; ++k) AddWithNeighbours(values, PowerOfTwo(k));
    return values;
}

// 10^k as read, from below the smallest Real to the top of the range, and
// the Reals on either side of it, whose intervals end near a power of ten.
std::vector<Real> PowersOfTen() {
    std::vector<Real> values;
    for (int k = -38; k <= 38; ++k) AddWithNeighbours(values, Of(("1E" + std::to_string(k)).c_str()));
    return values;
}

std::vector<Real> EndsOfTheRange() {
    std::vector<Real> values;
    AddWithNeighbours(values, PowerOfTwo(-128));
    AddWithNeighbours(values, RealOf(126, 2 * kLeastSignificand - 1));
    return values;
}

// Runs of nines and their neighbours, whose nearest decimal of a few digits
// carries into the next decade (9.99... to 10).
std::vector<Real> NearDecimalBoundaries() {
    std::vector<Real> values;
    for (int exponent : {-30, -3, 0, 7, 25}) {
        std::string nines = "9";
        for (int count = 1; count <= 16; ++count, nines += '9') {
            AddWithNeighbours(values, Of(("0." + nines + "E" + std::to_string(exponent)).c_str()));
        }
        AddWithNeighbours(values, Of(("0.95E" + std::to_string(exponent)).c_str()));
    }
    return values;
}

// Small whole numbers, the whole numbers where Reals stop holding every
// integer (2^40) and the powers of ten that are exact (to 10^17).
std::vector<Real> WholeNumbers() {
    std::vector<Real> values;
    for (int n = 1; n <= 4096; ++n) values.push_back(n);
    for (std::uint64_t n : {(1ull << 40) - 3, (1ull << 40) - 1, 1ull << 40, (1ull << 40) + 2, (1ull << 41) + 4}) {
        values.push_back(Real(Extended(n)));
    }
    std::uint64_t power = 1;
    for (int k = 0; k <= 17; ++k, power *= 10) AddWithNeighbours(values, Real(Extended(power)));
    return values;
}

// Either side of 20 characters: plain to 20, an exponent past them, at both
// ends of the magnitudes (the negative copies add a character).
std::vector<Real> AroundTheExponentForm() {
    std::vector<Real> values;
    for (const char* token : {"1.8E19", "9.9E19", "1E20", "1.2345678901E19", "12345678901234567890", "1.5E-17",
                              "1.5E-18", "1.234E-15", "1.2345E-15", "0.00000000000000001"}) {
        AddWithNeighbours(values, Of(token));
    }
    return values;
}

struct EdgeClass {
    const char* name;
    std::vector<Real> (*values)();
};

// A class's name in the test's listing.
void PrintTo(const EdgeClass& edges, std::ostream* out) { *out << edges.name; }

class ShortestDecimalEdges : public testing::TestWithParam<EdgeClass> {};

TEST_P(ShortestDecimalEdges, FastPathWritesWhatTheReaderJudges) {
    for (const Real magnitude : GetParam().values()) {
        for (const Real x : {magnitude, Real(-Extended(magnitude))}) {
            EXPECT_EQ(console::ShortestDecimal(x), console::ShortestDecimalByReader(x))
                << FieldsText(Extended(x).Fields());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, ShortestDecimalEdges,
                         testing::Values(EdgeClass{"PowersOfTwo", PowersOfTwo}, EdgeClass{"PowersOfTen", PowersOfTen},
                                         EdgeClass{"EndsOfTheRange", EndsOfTheRange},
                                         EdgeClass{"NearDecimalBoundaries", NearDecimalBoundaries},
                                         EdgeClass{"WholeNumbers", WholeNumbers},
                                         EdgeClass{"AroundTheExponentForm", AroundTheExponentForm}),
                         [](const testing::TestParamInfo<EdgeClass>& info) { return std::string(info.param.name); });

// Several decimals of the shortest length read back: the nearest is written,
// whether it is the lowest of them, the highest or one between.
TEST(ShortestDecimal, OfSeveralThatReadBackWritesTheNearest) {
    const struct {
        int divisor;  // 1/divisor as stored
        const char* nearest;
        const char* rival;  // as many digits, farther off, reads back too
    } cases[] = {
        {3, "0.3333333333335", "0.3333333333334"},    {3, "0.3333333333335", "0.3333333333336"},
        {6, "0.1666666666667", "0.1666666666668"},    {14, "0.0714285714286", "0.0714285714285"},
        {17, "0.05882352941177", "0.05882352941174"},
    };
    for (const auto& c : cases) {
        const Real x = Extended(1) / Extended(c.divisor);
        ASSERT_TRUE(ReadsBackAs(c.rival, x)) << c.rival;
        EXPECT_EQ(console::ShortestDecimal(x), c.nearest) << "1/" << c.divisor;
        EXPECT_EQ(console::ShortestDecimalByReader(x), c.nearest) << "1/" << c.divisor;
    }
}

// The value lies half way between two decimals of its shortest length, and
// both read back: the one whose last digit is even is written.
TEST(ShortestDecimal, OfTwoAsNearWritesTheEvenOne) {
    const struct {
        const char* value;  // exactly the Real
        const char* even;
        const char* odd;
    } cases[] = {
        {"0.0000019073486328125", "0.000001907348632812", "0.000001907348632813"},  // 2^-19
        {"137438953472.25", "137438953472.2", "137438953472.3"},
        {"137438953472.75", "137438953472.8", "137438953472.7"},
    };
    for (const auto& c : cases) {
        for (const bool negative : {false, true}) {
            const std::string sign = negative ? "-" : "";
            const Real x = Of((sign + c.value).c_str());
            ASSERT_TRUE(ReadsBackAs(sign + c.odd, x)) << c.odd;
            EXPECT_EQ(FormOf(console::ShortestDecimal(x)), FormOf(sign + c.even)) << sign << c.value;
            EXPECT_EQ(FormOf(console::ShortestDecimalByReader(x)), FormOf(sign + c.even)) << sign << c.value;
        }
    }
}

using Wide = unsigned __int128;

std::string DecimalOf(Wide n) {
    std::string digits;
    for (; n != 0; n /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    return digits;
}

// base^exponent mod 5^16.
constexpr std::uint64_t kFiveTo16 = 152587890625ull;

std::uint64_t PowerModulo(std::uint64_t base, int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i) result = result * base % kFiveTo16;
    return static_cast<std::uint64_t>(result);
}

// A short decimal on the boundary between two Reals: half way between two
// extended values, the reader rounds it to the even one, which stores as the
// Real above. For x = m x 2^41 that boundary is m x 2^41 - 2^40 - 2^16, a
// multiple of 2^16 and, for the m below, of 5^16: 1.36732607E24, where the
// Real below takes 13 digits.
TEST(ShortestDecimal, ShortDecimalOnTheBoundaryOfTwoRealsIsTheUpperOnes) {
    // m x 2^25 - 2^24 - 1 = 0 (mod 5^16): m = (2^24 + 1) / 2^25, 2 being
    // invertible (its inverse (5^16 + 1) / 2).
    const std::uint64_t halfInverse = (kFiveTo16 + 1) / 2;
    std::uint64_t m = static_cast<std::uint64_t>(Wide{(1ull << 24) + 1} * PowerModulo(halfInverse, 25) % kFiveTo16);
    while (m < kLeastSignificand) m += kFiveTo16;
    const Real x = RealOf(80, m);
    const Real below = *NextDown(x);
    const Wide boundary = (Wide{m} << 41) - (Wide{1} << 40) - (Wide{1} << 16);
    ASSERT_EQ(boundary % 10000000000000000u, 0u);
    const std::string text = DecimalOf(boundary);
    ASSERT_TRUE(ReadsBackAs(text, x)) << text;
    ASSERT_TRUE(ReadsBackAs(DecimalOf(boundary - 1), below)) << text;
    EXPECT_EQ(FormOf(console::ShortestDecimal(x)), FormOf(text)) << text;
    EXPECT_EQ(console::ShortestDecimal(x), console::ShortestDecimalByReader(x)) << text;
    EXPECT_NE(FormOf(console::ShortestDecimal(below)), FormOf(text)) << text;
    EXPECT_EQ(console::ShortestDecimal(below), console::ShortestDecimalByReader(below)) << text;
}

TEST(ShortestDecimal, FastPathWritesWhatTheReaderJudgesOnRandomReals) {
    std::mt19937_64 random(33);
    const long count = testing_support::CountFlag("cases", 20000);
    for (long i = 0; i < count; ++i) {
        const Real x = RandomReal(random);
        ASSERT_EQ(console::ShortestDecimal(x), console::ShortestDecimalByReader(x)) << FieldsText(Extended(x).Fields());
    }
}

// Significands of few bits at every exponent: an odd number below 2^bits at
// the top, or at every place below the leading one. Their values and the
// ends of their intervals are short decimals, which scaled by a power of ten
// fall exactly on a whole number or a half.
TEST(ShortestDecimal, FastPathWritesWhatTheReaderJudgesOnShortSignificands) {
    const long bits = testing_support::CountFlag("short-bits", 2);
    for (int exponent = -128; exponent <= 126; ++exponent) {
        for (std::uint64_t odd = 1; odd < (1ull << bits); odd += 2) {
            const int width = std::bit_width(odd);
            for (int shift = 40 - width; shift >= 0; --shift) {
                const Real x = RealOf(exponent, odd << shift | (shift == 40 - width ? 0 : kLeastSignificand));
                ASSERT_EQ(console::ShortestDecimal(x), console::ShortestDecimalByReader(x))
                    << FieldsText(Extended(x).Fields());
            }
        }
    }
}

}  // namespace
