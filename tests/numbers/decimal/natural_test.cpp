// Natural, the integer of any size under the decimal conversions: decimal
// text in and out, then every operation against GMP on integers of up to
// nine limbs, built from the limb patterns that reach the rare paths (carries
// through all-ones limbs, a quotient estimate two too large, the add-back of
// the long division).
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numbers/decimal/natural.h"
#include "numbers/uint128.h"

namespace {

using numbers::Natural;
using numbers::U128;

// An mpz_t that frees itself.
struct Big {
    mpz_t z;
    Big() { mpz_init(z); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    ~Big() { mpz_clear(z); }
    std::string Decimal() const {
        if (mpz_sgn(z) == 0) return "";  // Natural writes no digits for zero
        std::unique_ptr<char, void (*)(void*)> text(mpz_get_str(nullptr, 10, z), free);
        return text.get();
    }
};

Natural FromBig(const Big& b) { return Natural::FromDigits(b.Decimal()); }

std::string U128Decimal(U128 value) {
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return text;
}

TEST(Natural, DecimalDigitsInAndOut) {
    const struct {
        const char* digits;
        const char* written;
    } cases[] = {
        {"", ""},
        {"0", ""},
        {"000123", "123"},
        {"18446744073709551615", "18446744073709551615"},  // 2^64 - 1
        {"18446744073709551616", "18446744073709551616"},  // 2^64
        {"9999999999999999999", "9999999999999999999"},    // 10^19 - 1: one group
        {"10000000000000000000", "10000000000000000000"},  // 10^19: a zero group below
        {"10000000000000000000000000000000000001", "10000000000000000000000000000000000001"},
        {"1000000000000000000000000000000000000000", "1000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Natural::FromDigits(c.digits).ToDecimal(), c.written) << c.digits;
        EXPECT_EQ(Natural::FromDigits(c.digits).IsZero(), *c.written == '\0') << c.digits;
    }
}

TEST(Natural, PowersOfFiveAcrossTheSquaringSteps) {
    for (const long n : {0L, 1L, 26L, 27L, 28L, 53L, 54L, 55L, 81L, 100L, 729L, 4000L}) {
        Big expected;
        mpz_ui_pow_ui(expected.z, 5, static_cast<unsigned long>(n));
        EXPECT_EQ(Natural::PowerOfFive(n).ToDecimal(), expected.Decimal()) << "5^" << n;
    }
}

// Random integers of 0 to 9 limbs, each limb zero, one, all ones, the top
// bit alone or random.
class NaturalAgainstGmp : public testing::Test {
protected:
    std::mt19937_64 random_{20240521};

    void Draw(Big& b) {
        const int limbs = static_cast<int>(random_() % 10);
        std::vector<std::uint64_t> words(static_cast<std::size_t>(limbs));
        for (std::uint64_t& w : words) {
            switch (random_() % 6) {
                case 0: w = 0; break;
                case 1: w = 1; break;
                case 2: w = ~std::uint64_t{0}; break;
                case 3: w = std::uint64_t{1} << 63; break;
                default: w = random_(); break;
            }
        }
        mpz_import(b.z, words.size(), -1, sizeof(std::uint64_t), 0, 0, words.data());
    }
};

TEST_F(NaturalAgainstGmp, ProductsSquaresAndShifts) {
    for (int i = 0; i < 3000; ++i) {
        Big a;
        Big b;
        Draw(a);
        Draw(b);
        const Natural x = FromBig(a);
        const Natural y = FromBig(b);
        Big expected;
        mpz_mul(expected.z, a.z, b.z);
        ASSERT_EQ(Product(x, y).ToDecimal(), expected.Decimal()) << a.Decimal() << " * " << b.Decimal();
        mpz_mul(expected.z, a.z, a.z);
        ASSERT_EQ(x.Squared().ToDecimal(), expected.Decimal()) << a.Decimal() << "^2";
        const unsigned long bits = random_() % 200;
        Natural shifted = x;
        shifted.ShiftLeft(static_cast<std::int64_t>(bits));
        mpz_mul_2exp(expected.z, a.z, bits);
        ASSERT_EQ(shifted.ToDecimal(), expected.Decimal()) << a.Decimal() << " << " << bits;
        const std::uint64_t factor = random_() >> (random_() % 64);
        const std::uint64_t addend = random_();
        Natural sum = x;
        sum.MultiplyAdd(factor, addend);
        mpz_mul_ui(expected.z, a.z, factor);
        mpz_add_ui(expected.z, expected.z, addend);
        ASSERT_EQ(sum.ToDecimal(), expected.Decimal()) << a.Decimal() << " * " << factor << " + " << addend;
    }
}

TEST_F(NaturalAgainstGmp, DivisionAndComparison) {
    for (int i = 0; i < 4000; ++i) {
        Big a;
        Big b;
        Draw(a);
        Draw(b);
        if (i % 2 == 0) mpz_mul(a.z, a.z, b.z);  // quotients of many limbs too
        const Natural x = FromBig(a);
        const Natural y = FromBig(b);
        const int order = mpz_cmp(a.z, b.z);
        ASSERT_EQ(Compare(x, y), (order > 0) - (order < 0)) << a.Decimal() << " vs " << b.Decimal();
        if (mpz_sgn(b.z) == 0) continue;
        Big q;
        Big r;
        mpz_tdiv_qr(q.z, r.z, a.z, b.z);
        const Natural::Division d = x.DivideBy(y);
        ASSERT_EQ(d.quotient.ToDecimal(), q.Decimal()) << a.Decimal() << " / " << b.Decimal();
        ASSERT_EQ(d.remainder.ToDecimal(), r.Decimal()) << a.Decimal() << " % " << b.Decimal();
    }
}

TEST_F(NaturalAgainstGmp, BitsLengthAndLowBits) {
    for (int i = 0; i < 3000; ++i) {
        Big a;
        Draw(a);
        const Natural x = FromBig(a);
        ASSERT_EQ(x.BitLength(), mpz_sgn(a.z) == 0 ? 0 : static_cast<std::int64_t>(mpz_sizeinbase(a.z, 2)));
        const unsigned long from = random_() % 640;
        Big window;
        mpz_tdiv_q_2exp(window.z, a.z, from);
        mpz_tdiv_r_2exp(window.z, window.z, 128);
        ASSERT_EQ(U128Decimal(x.BitsFrom(static_cast<std::int64_t>(from))),
                  mpz_sgn(window.z) == 0 ? "0" : window.Decimal())
            << a.Decimal() << " from bit " << from;
        const bool anyBelow = mpz_sgn(a.z) != 0 && mpz_scan1(a.z, 0) < from;
        ASSERT_EQ(x.AnyBitBelow(static_cast<std::int64_t>(from)), anyBelow) << a.Decimal() << " below bit " << from;
    }
}

}  // namespace
