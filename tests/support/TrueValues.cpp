#include "tests/support/TrueValues.h"

#include <mpfr.h>

#include <cmath>

namespace numora::test {

namespace {

constexpr mpfr_prec_t kBits = 256;

// A number at 256 bits, freed at the end of its scope.
class Number {
 public:
  Number() { mpfr_init2(n_, kBits); }
  ~Number() { mpfr_clear(n_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  operator mpfr_ptr() { return n_; }

 private:
  mpfr_t n_;
};

// A decimal's exact value, from its coefficient's two words and its power of ten (within 2^-250).
void Set(mpfr_ptr to, Decimal d) {
  const Decimal::Parts p = d.parts();
  Number scale;
  mpfr_set_ui(to, static_cast<unsigned long>(p.coefficient >> 64), MPFR_RNDN);
  mpfr_mul_2ui(to, to, 64, MPFR_RNDN);
  mpfr_add_ui(to, to, static_cast<unsigned long>(p.coefficient), MPFR_RNDN);
  mpfr_ui_pow_ui(scale, 10, static_cast<unsigned long>(std::abs(p.exponent)), MPFR_RNDN);
  if (p.exponent >= 0)
    mpfr_mul(to, to, scale, MPFR_RNDN);
  else
    mpfr_div(to, to, scale, MPFR_RNDN);
  if (p.negative)
    mpfr_neg(to, to, MPFR_RNDN);
}

double Units(Decimal got, mpfr_ptr truth) {
  if (got.beyondRange()) {
    Number size;
    mpfr_abs(size, truth, MPFR_RNDN);
    mpfr_log10(size, size, MPFR_RNDN);
    return mpfr_cmp_d(size, kGreatestExponent + kDecimalDigits - 1e-9) >= 0 ? 0 : HUGE_VAL;
  }
  Number g;
  Number unit;
  Set(g, got);
  // Where the function is 0 at a multiple of a right angle, the reference's pi leaves a value
  // near 10^-77.
  if (mpfr_zero_p(g)) {
    Number size;
    mpfr_abs(size, truth, MPFR_RNDN);
    if (mpfr_cmp_ui_2exp(size, 1, -200) < 0)
      return 0;
  }
  if (mpfr_zero_p(truth))
    return mpfr_zero_p(g) ? 0 : HUGE_VAL;
  // The unit of the 34th digit: 10^(floor(log10 |truth|) - 33), no smaller than that of 1E-6176.
  mpfr_abs(unit, truth, MPFR_RNDN);
  mpfr_log10(unit, unit, MPFR_RNDN);
  mpfr_floor(unit, unit);
  long exponent = mpfr_get_si(unit, MPFR_RNDN) - (kDecimalDigits - 1);
  if (exponent < kLeastExponent)
    exponent = kLeastExponent;
  mpfr_set_si(unit, exponent, MPFR_RNDN);
  mpfr_exp10(unit, unit, MPFR_RNDN);
  mpfr_sub(g, g, truth, MPFR_RNDN);
  mpfr_div(g, g, unit, MPFR_RNDN);
  return std::fabs(mpfr_get_d(g, MPFR_RNDN));
}

}  // namespace

double UnitsFromTrue(Decimal got, Function function, Decimal x) {
  Number a;
  Number t;
  Set(a, x);
  Number radians;
  mpfr_const_pi(radians, MPFR_RNDN);
  mpfr_mul(radians, radians, a, MPFR_RNDN);
  mpfr_div_ui(radians, radians, 180, MPFR_RNDN);
  Number toDegrees;
  mpfr_const_pi(toDegrees, MPFR_RNDN);
  mpfr_ui_div(toDegrees, 180, toDegrees, MPFR_RNDN);
  switch (function) {
    case Function::Sine:
      mpfr_sin(t, radians, MPFR_RNDN);
      break;
    case Function::Cosine:
      mpfr_cos(t, radians, MPFR_RNDN);
      break;
    case Function::Tangent:
      mpfr_tan(t, radians, MPFR_RNDN);
      break;
    case Function::NaturalLogarithm:
      mpfr_log(t, a, MPFR_RNDN);
      break;
    case Function::CommonLogarithm:
      mpfr_log10(t, a, MPFR_RNDN);
      break;
    case Function::Exponential:
      mpfr_exp(t, a, MPFR_RNDN);
      break;
    case Function::ArcSine:
      mpfr_asin(t, a, MPFR_RNDN);
      mpfr_mul(t, t, toDegrees, MPFR_RNDN);
      break;
    case Function::ArcCosine:
      mpfr_acos(t, a, MPFR_RNDN);
      mpfr_mul(t, t, toDegrees, MPFR_RNDN);
      break;
    case Function::ArcTangent:
      mpfr_atan(t, a, MPFR_RNDN);
      mpfr_mul(t, t, toDegrees, MPFR_RNDN);
      break;
    case Function::SquareRoot:
      mpfr_sqrt(t, a, MPFR_RNDN);
      break;
  }
  return Units(got, t);
}

double UnitsFromTruePower(Decimal got, Decimal x, Decimal y) {
  Number a;
  Number b;
  Number t;
  Set(a, x);
  Set(b, y);
  mpfr_pow(t, a, b, MPFR_RNDN);
  return Units(got, t);
}

}  // namespace numora::test
