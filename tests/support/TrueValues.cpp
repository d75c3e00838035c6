#include "tests/support/TrueValues.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace numora::test {

namespace {

constexpr mpfr_prec_t kBits = 512;

// A number of `bits` bits (512 unless told), freed at the end of its scope.
class Number {
 public:
  explicit Number(mpfr_prec_t bits = kBits) { mpfr_init2(n_, bits); }
  ~Number() { mpfr_clear(n_); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  operator mpfr_ptr() { return n_; }

 private:
  mpfr_t n_;
};

// The bits that hold ten to `power` exactly, and a coefficient of 34 digits beside it.
mpfr_prec_t BitsForPowerOfTen(long power) {
  return 128 + static_cast<mpfr_prec_t>(std::ceil(static_cast<double>(power) * 3.33));
}

// A coefficient, exactly (at least 128 bits).
void SetCoefficient(mpfr_ptr to, Uint128 coefficient) {
  mpfr_set_ui(to, static_cast<unsigned long>(coefficient >> 64), MPFR_RNDN);
  mpfr_mul_2ui(to, to, 64, MPFR_RNDN);
  mpfr_add_ui(to, to, static_cast<unsigned long>(coefficient), MPFR_RNDN);
}

// A decimal's value to the precision of `to`, from its coefficient's two words and its power of
// ten (within two units of the last bit).
void Set(mpfr_ptr to, Decimal d) {
  const Decimal::Parts p = d.parts();
  Number scale(mpfr_get_prec(to));
  SetCoefficient(to, p.coefficient);
  mpfr_ui_pow_ui(scale, 10, static_cast<unsigned long>(std::abs(p.exponent)), MPFR_RNDN);
  if (p.exponent >= 0)
    mpfr_mul(to, to, scale, MPFR_RNDN);
  else
    mpfr_div(to, to, scale, MPFR_RNDN);
  if (p.negative)
    mpfr_neg(to, to, MPFR_RNDN);
}

// Where an angle lies against the right angles: on a multiple of 180 degrees (the sine and the
// tangent are 0 there), on an odd multiple of 90 (the cosine is 0, the tangent has no value), or
// elsewhere.
enum class OnRightAngle { HalfTurns, OddRightAngles, Elsewhere };

// The magnitude of an angle in degrees brought into [0, 360) exactly, whatever its size, and then
// to radians at 512 bits; and where it lies against the right angles, told exactly. The angle is
// N / 10^k for a whole number N (its coefficient times ten to its exponent when that is 0 or
// more, else k is minus the exponent): N's remainder by 360 * 10^k, taken in as many bits as N
// and 10^k need, is exact, and so are its remainders by 180 * 10^k and 90 * 10^k.
OnRightAngle ReducedToRadians(Decimal angle, mpfr_ptr radians) {
  const Decimal::Parts p = angle.parts();
  const long k = p.exponent < 0 ? -p.exponent : 0;
  const long up = p.exponent > 0 ? p.exponent : 0;
  const mpfr_prec_t bits = BitsForPowerOfTen(std::max(k, up)) + 16;
  Number n(bits);
  Number scale(bits);
  Number turn(bits);
  Number left(bits);
  SetCoefficient(n, p.coefficient);
  mpfr_ui_pow_ui(scale, 10, static_cast<unsigned long>(up), MPFR_RNDN);
  mpfr_mul(n, n, scale, MPFR_RNDN);
  mpfr_ui_pow_ui(scale, 10, static_cast<unsigned long>(k), MPFR_RNDN);
  mpfr_mul_ui(turn, scale, 360, MPFR_RNDN);
  mpfr_fmod(n, n, turn, MPFR_RNDN);
  OnRightAngle on = OnRightAngle::Elsewhere;
  mpfr_mul_ui(turn, scale, 180, MPFR_RNDN);
  mpfr_fmod(left, n, turn, MPFR_RNDN);
  if (mpfr_zero_p(left)) {
    on = OnRightAngle::HalfTurns;
  } else {
    mpfr_mul_ui(turn, scale, 90, MPFR_RNDN);
    mpfr_fmod(left, n, turn, MPFR_RNDN);
    if (mpfr_zero_p(left))
      on = OnRightAngle::OddRightAngles;
  }
  Number pi;
  mpfr_const_pi(pi, MPFR_RNDN);
  mpfr_div(radians, n, scale, MPFR_RNDN);
  mpfr_mul(radians, radians, pi, MPFR_RNDN);
  mpfr_div_ui(radians, radians, 180, MPFR_RNDN);
  return on;
}

// The true value of a sine, cosine or tangent of an angle in degrees; a tangent without a value
// is an infinity.
void TrigonometryOf(mpfr_ptr truth, Function function, Decimal angle) {
  Number radians;
  const OnRightAngle on = ReducedToRadians(angle, radians);
  const bool odd = function != Function::Cosine && angle.IsNegative();
  if (function == Function::Cosine) {
    if (on == OnRightAngle::OddRightAngles)
      mpfr_set_zero(truth, 1);
    else
      mpfr_cos(truth, radians, MPFR_RNDN);
  } else if (on == OnRightAngle::HalfTurns) {
    mpfr_set_zero(truth, 1);
  } else if (function == Function::Tangent && on == OnRightAngle::OddRightAngles) {
    mpfr_set_inf(truth, 1);
  } else if (function == Function::Sine) {
    mpfr_sin(truth, radians, MPFR_RNDN);
  } else {
    mpfr_tan(truth, radians, MPFR_RNDN);
  }
  if (odd)
    mpfr_neg(truth, truth, MPFR_RNDN);
}

double Units(Decimal got, mpfr_ptr truth) {
  if (got.beyondRange()) {
    Number size;
    mpfr_abs(size, truth, MPFR_RNDN);
    mpfr_log10(size, size, MPFR_RNDN);
    return mpfr_cmp_d(size, kGreatestExponent + kDecimalDigits - 1e-9) >= 0 ? 0 : HUGE_VAL;
  }
  if (mpfr_inf_p(truth))
    return HUGE_VAL;
  Number g;
  Number unit;
  Set(g, got);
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
  Number toDegrees;
  mpfr_const_pi(toDegrees, MPFR_RNDN);
  mpfr_ui_div(toDegrees, 180, toDegrees, MPFR_RNDN);
  switch (function) {
    case Function::Sine:
    case Function::Cosine:
    case Function::Tangent:
      TrigonometryOf(t, function, x);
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
  // An exponent of many digits before the point multiplies the base's error: it gets as many
  // more bits, so that the power keeps 512.
  const Decimal::Parts p = y.parts();
  const long before = std::max(0, p.exponent + kDecimalDigits);
  const mpfr_prec_t bits = kBits + static_cast<mpfr_prec_t>(std::ceil(before * 3.33));
  Number a(bits);
  Number b(bits);
  Number t(bits);
  Set(a, x);
  Set(b, y);
  mpfr_pow(t, a, b, MPFR_RNDN);
  return Units(got, t);
}

}  // namespace numora::test
