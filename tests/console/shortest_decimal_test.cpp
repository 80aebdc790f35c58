// The text of a number in a table file: awkward values written exactly, and
// random Reals across the whole range read back by the programs' own reader,
// with MPFR as the independent judge that no decimal of fewer digits reads
// back and that the nearest one of as many is chosen.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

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
    return Extended::FromFields(ExtendedFields{random() % 2 == 0, static_cast<std::uint16_t>(kBias + exponent),
                                               significand});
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

}  // namespace
