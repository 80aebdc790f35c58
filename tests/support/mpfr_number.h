// MPFR numbers of 1024 bits with the arithmetic and functions the closed forms
// use, for the tests that check them (in suites that link MPFR).
#pragma once

#include <mpfr.h>

#include <cmath>

#include "numbers/extended.h"

namespace testing_support {

class Big {
public:
    static constexpr mpfr_prec_t kBits = 1024;

    Big() {
        mpfr_init2(v_, kBits);
        mpfr_set_zero(v_, 1);
    }
    Big(long n) : Big() { mpfr_set_si(v_, n, MPFR_RNDN); }
    // Exact: an extended value has 64 bits.
    explicit Big(numbers::Extended x) : Big() {
        const numbers::ExtendedFields f = x.Fields();
        mpfr_set_ui_2exp(v_, f.significand, numbers::ScaleOf(f), MPFR_RNDN);
        if (f.negative) mpfr_neg(v_, v_, MPFR_RNDN);
    }
    Big(const Big& other) : Big() { mpfr_set(v_, other.v_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v_); }

    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    long double ToLongDouble() const { return mpfr_get_ld(v_, MPFR_RNDN); }
    bool IsZero() const { return mpfr_zero_p(v_) != 0; }
    int Sign() const { return mpfr_sgn(v_); }

    // f(x) for an MPFR function of one argument.
    template <typename F>
    static Big Of(F f, const Big& x) {
        Big r;
        f(r.v_, x.v_, MPFR_RNDN);
        return r;
    }

private:
    mpfr_t v_;
};

inline Big operator+(const Big& a, const Big& b) {
    Big r;
    mpfr_add(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}
inline Big operator-(const Big& a, const Big& b) {
    Big r;
    mpfr_sub(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}
inline Big operator*(const Big& a, const Big& b) {
    Big r;
    mpfr_mul(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}
inline Big operator/(const Big& a, const Big& b) {
    Big r;
    mpfr_div(r.get(), a.get(), b.get(), MPFR_RNDN);
    return r;
}
inline Big operator-(const Big& a) {
    Big r;
    mpfr_neg(r.get(), a.get(), MPFR_RNDN);
    return r;
}
inline bool operator<(const Big& a, const Big& b) { return mpfr_less_p(a.get(), b.get()) != 0; }
inline bool operator>(const Big& a, const Big& b) { return b < a; }
inline Big Abs(const Big& x) { return Big::Of(mpfr_abs, x); }
inline Big Exp(const Big& x) { return Big::Of(mpfr_exp, x); }
inline Big Sqrt(const Big& x) { return Big::Of(mpfr_sqrt, x); }
inline Big Cos(const Big& x) { return Big::Of(mpfr_cos, x); }
inline Big Sin(const Big& x) { return Big::Of(mpfr_sin, x); }
inline Big Cosh(const Big& x) { return Big::Of(mpfr_cosh, x); }
inline Big Sinh(const Big& x) { return Big::Of(mpfr_sinh, x); }
// x 2^k
inline Big Scaled(const Big& x, long k) {
    Big r;
    mpfr_mul_2si(r.get(), x.get(), k, MPFR_RNDN);
    return r;
}

// log2 |x| (for failure messages), or -inf for 0.
inline long double Log2Magnitude(const Big& x) {
    if (x.IsZero()) return -INFINITY;
    Big r = Abs(x);
    mpfr_log2(r.get(), r.get(), MPFR_RNDN);
    return r.ToLongDouble();
}

}  // namespace testing_support
