// numora-accuracy-bench [--arguments N]
//
// The accuracy table: for each function and class of powers, the worst error of the calculator's
// result over N random arguments (10,000 unless told), in units of the 34th significant digit of
// the true value, against MPFR at 512 bits (154 digits) from the argument's decimal text, and the
// argument it was met at. A result of 0 where the true value is below 10^-100 (sin 180, cos 90, a
// power too small for a decimal) and none where it is above 10^100 (tan 90, a power too large)
// count as right: the reference's own pi leaves such values there. Prints the table in Markdown.

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/Decimal.h"
#include "runtime/Degrees.h"
#include "runtime/NumberText.h"

namespace {

using numora::Decimal;

constexpr mpfr_prec_t kBits = 512;

// Every digit of a decimal, as the text MPFR reads: coefficient, "e", exponent.
std::string Digits(Decimal d) {
  const Decimal::Parts p = d.parts();
  std::string digits;
  for (numora::Uint128 c = p.coefficient; c != 0; c /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(c % 10)));
  if (digits.empty())
    digits = "0";
  return (p.negative ? "-" : "") + digits + "e" + std::to_string(p.exponent);
}

struct Number {
  Number() { mpfr_init2(n, kBits); }
  ~Number() { mpfr_clear(n); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  mpfr_t n;
};

void Set(mpfr_t to, Decimal d) {
  mpfr_set_str(to, Digits(d).c_str(), 10, MPFR_RNDN);
}

// |got - truth| in units of the truth's 34th digit (no smaller than that of 1E-6176).
double Units(Decimal got, mpfr_t truth) {
  Number g;
  Number unit;
  Number size;
  mpfr_abs(size.n, truth, MPFR_RNDN);
  mpfr_log10(size.n, size.n, MPFR_RNDN);
  if (got.beyondRange())
    return mpfr_cmp_si(size.n, 100) > 0 ? 0 : HUGE_VAL;
  Set(g.n, got);
  if (mpfr_zero_p(g.n))
    return mpfr_zero_p(truth) || mpfr_cmp_si(size.n, -100) < 0 ? 0 : HUGE_VAL;
  mpfr_floor(unit.n, size.n);
  long e = mpfr_get_si(unit.n, MPFR_RNDN) - 33;
  if (e < numora::kLeastExponent)
    e = numora::kLeastExponent;
  mpfr_set_si(unit.n, e, MPFR_RNDN);
  mpfr_exp10(unit.n, unit.n, MPFR_RNDN);
  mpfr_sub(g.n, g.n, truth, MPFR_RNDN);
  mpfr_div(g.n, g.n, unit.n, MPFR_RNDN);
  return std::fabs(mpfr_get_d(g.n, MPFR_RNDN));
}

std::mt19937_64 rng(20270104);

// A random coefficient of 1 to 34 digits.
numora::Uint128 Coefficient() {
  const int digits = 1 + static_cast<int>(rng() % 34);
  const numora::Uint128 c =
      (static_cast<numora::Uint128>(rng()) << 64 | rng()) % numora::kPowersOfTen[digits];
  return c == 0 ? 1 : c;
}

// A random decimal of magnitude about 10^least to 10^most, either sign when `signed`.
Decimal Around(int least, int most, bool sign) {
  const numora::Uint128 c = Coefficient();
  const int digits = numora::DigitCount(c);
  const int first = least + static_cast<int>(rng() % static_cast<unsigned>(most - least + 1));
  return Decimal::FromParts(c, first - digits + 1, sign && (rng() & 1) != 0);
}

// 1 plus or minus a random amount of 10^-k, k from 1 to 33.
Decimal NearOne() {
  const int k = 1 + static_cast<int>(rng() % 33);
  const Decimal step = Decimal::FromParts(1 + rng() % 9, -k, false);
  return (rng() & 1) != 0 ? Decimal(1) + step : Decimal(1) - step;
}

struct Class {
  const char* name;
  std::function<Decimal()> argument;
  std::function<Decimal(Decimal)> numora;
  std::function<void(mpfr_t, mpfr_t)> truth;  // truth(result, argument)
};

void Radians(mpfr_t to, mpfr_t degrees) {
  Number pi;
  mpfr_const_pi(pi.n, MPFR_RNDN);
  mpfr_mul(to, degrees, pi.n, MPFR_RNDN);
  mpfr_div_ui(to, to, 180, MPFR_RNDN);
}

void Degrees(mpfr_t x) {
  Number pi;
  mpfr_const_pi(pi.n, MPFR_RNDN);
  mpfr_mul_ui(x, x, 180, MPFR_RNDN);
  mpfr_div(x, x, pi.n, MPFR_RNDN);
}

// A power class: the base, the exponent, both random.
struct PowerClass {
  const char* name;
  std::function<Decimal()> base;
  std::function<Decimal()> exponent;
};

}  // namespace

int main(int argc, char** argv) {
  long count = 10'000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--arguments")
      count = std::strtol(argv[i + 1], nullptr, 10);
  }
  using namespace numora;
  const auto angle = [] { return (rng() % 4) == 0 ? Around(-40, 30, true) : Around(-3, 2, true); };
  const auto positive = [] { return (rng() % 3) == 0 ? NearOne() : Around(-6000, 6000, false); };
  const auto unitRange = [] {
    const Decimal x =
        (rng() % 3) == 0 ? Decimal(1) - Around(-33, -1, false) : Around(-40, -1, false);
    return (rng() & 1) != 0 ? -x : x;
  };
  const std::vector<Class> classes = {
      {"sin", angle, SineOfDegrees,
       [](mpfr_t r, mpfr_t x) {
         Radians(r, x);
         mpfr_sin(r, r, MPFR_RNDN);
       }},
      {"cos", angle, CosineOfDegrees,
       [](mpfr_t r, mpfr_t x) {
         Radians(r, x);
         mpfr_cos(r, r, MPFR_RNDN);
       }},
      {"tan", angle, TangentOfDegrees,
       [](mpfr_t r, mpfr_t x) {
         Radians(r, x);
         mpfr_tan(r, r, MPFR_RNDN);
       }},
      {"ln", positive, NaturalLogarithm, [](mpfr_t r, mpfr_t x) { mpfr_log(r, x, MPFR_RNDN); }},
      {"log", positive, CommonLogarithm, [](mpfr_t r, mpfr_t x) { mpfr_log10(r, x, MPFR_RNDN); }},
      {"exp", [] { return Around(-40, 4, true); }, Exponential,
       [](mpfr_t r, mpfr_t x) { mpfr_exp(r, x, MPFR_RNDN); }},
      {"asin", unitRange, ArcSineInDegrees,
       [](mpfr_t r, mpfr_t x) {
         mpfr_asin(r, x, MPFR_RNDN);
         Degrees(r);
       }},
      {"acos", unitRange, ArcCosineInDegrees,
       [](mpfr_t r, mpfr_t x) {
         mpfr_acos(r, x, MPFR_RNDN);
         Degrees(r);
       }},
      {"atan", [] { return Around(-40, 40, true); }, ArcTangentInDegrees,
       [](mpfr_t r, mpfr_t x) {
         mpfr_atan(r, x, MPFR_RNDN);
         Degrees(r);
       }},
      {"sqrt", [] { return Around(-6000, 6000, false); }, [](Decimal x) { return SquareRoot(x); },
       [](mpfr_t r, mpfr_t x) { mpfr_sqrt(r, x, MPFR_RNDN); }},
  };
  const std::vector<PowerClass> powers = {
      {"x^n, n from 3 to 99", [] { return Around(-20, 20, true); },
       [] { return Decimal(3 + static_cast<int>(rng() % 97)); }},
      {"x^n, n from -99 to -3", [] { return Around(-20, 20, true); },
       [] { return Decimal(-3 - static_cast<int>(rng() % 97)); }},
      {"x^n, n from 1,000 to 1,000,000", [] { return NearOne(); },
       [] { return Decimal(1000 + static_cast<int>(rng() % 999'001)); }},
      {"x^y, other y", [] { return Around(-100, 100, false); }, [] { return Around(-3, 1, true); }},
  };
  std::printf("| Function or power | Arguments | Worst error (units of the 34th digit) | At |\n");
  std::printf("|---|---|---|---|\n");
  Number x;
  Number y;
  Number t;
  for (const Class& c : classes) {
    double worst = 0;
    std::string at;
    for (long i = 0; i < count; ++i) {
      const Decimal a = c.argument();
      const Decimal got = c.numora(a);
      Set(x.n, a);
      c.truth(t.n, x.n);
      if (!mpfr_number_p(t.n))
        continue;
      const double units = Units(got, t.n);
      if (units > worst || at.empty()) {
        worst = std::max(worst, units);
        at = Digits(a);
      }
    }
    std::printf("| %s | %ld | %.3f | `%s` |\n", c.name, count, worst, at.c_str());
  }
  for (const PowerClass& c : powers) {
    double worst = 0;
    std::string at;
    long taken = 0;
    while (taken < count) {
      const Decimal a = c.base();
      const Decimal b = c.exponent();
      if (a.IsZero() || (a.IsNegative() && !b.IsInteger()))
        continue;
      Set(x.n, a);
      Set(y.n, b);
      mpfr_pow(t.n, x.n, y.n, MPFR_RNDN);
      // Only powers within the range: log10 |t| from -6100 to 6144.
      Number size;
      mpfr_abs(size.n, t.n, MPFR_RNDN);
      mpfr_log10(size.n, size.n, MPFR_RNDN);
      if (!mpfr_number_p(size.n) || mpfr_cmp_si(size.n, 6144) > 0 || mpfr_cmp_si(size.n, -6100) < 0)
        continue;
      ++taken;
      const double units = Units(Power(a, b), t.n);
      if (units > worst || at.empty()) {
        worst = std::max(worst, units);
        at = "(" + Digits(a) + ")^" + Digits(b);
      }
    }
    std::printf("| %s | %ld | %.3f | `%s` |\n", c.name, count, worst, at.c_str());
  }
  return 0;
}
